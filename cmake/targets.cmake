# precompile(NAME [HEADER...]): the standard headers and the given ones, for the targets added from here on.
macro(precompile name)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
  target_precompile_headers(${name} PRIVATE
    <algorithm> <array> <cmath> <coroutine> <cstdint> <cstring> <deque> <filesystem> <functional> <list> <map> <memory>
    <mutex> <optional> <set> <span> <string> <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>
    <glm/glm.hpp> <glm/gtc/quaternion.hpp> ${ARGN})
  set(precompiled_headers ${name})
endmacro()

precompile(standard_headers)

# tavrine_objects(NAME FOLDER [LIBRARY...]): an object library of every source below FOLDER but main.cpp.
# A Lua or GLSL file there can be included as a string literal: #include "engine/lua/values.lua.inc".
function(tavrine_objects name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} OBJECT ${sources} ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC lib::fmt ${ARGN})
  target_precompile_headers(${name} REUSE_FROM ${precompiled_headers})

  file(GLOB_RECURSE texts CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.lua ${folder}/*.glsl)
  foreach(path IN LISTS texts)
    file(READ ${path} text)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/embedded/${path}.inc CONTENT "R\"embedded(@text@)embedded\"\n" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  endforeach()
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/embedded)
endfunction()

# tavrine_folder(FOLDER [LIBRARY...]): one folder of src/; only it sees the headers of its libraries.
function(tavrine_folder folder)
  string(REPLACE "/" "_" name ${folder})
  tavrine_objects(${name} ${folder} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TAVRINE_FOLDERS ${name})
endfunction()

# tavrine_jar(USER NAME FOLDER): the Java sources below FOLDER as bin/java/NAME.jar, built along with the target USER.
function(tavrine_jar user name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.java)
  set(classes ${CMAKE_CURRENT_BINARY_DIR}/${name}.classes)
  set(jar ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/java/${name}.jar)
  add_custom_command(OUTPUT ${jar} DEPENDS ${sources}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes}
    COMMAND ${TAVRINE_JAVA_HOME}/bin/javac -encoding UTF-8 -d ${classes} ${sources}
    COMMAND ${TAVRINE_JAVA_HOME}/bin/jar --create --file ${jar} -C ${classes} .)
  add_custom_target(${name}_jar DEPENDS ${jar})
  add_dependencies(${user} ${name}_jar)
endfunction()

# tavrine_program(NAME OBJECT_LIBRARY...): an executable of the given objects and all of src/. Stored types register
# themselves, so every object is linked whether or not anything names it.
function(tavrine_program name)
  get_property(folders GLOBAL PROPERTY TAVRINE_FOLDERS)
  add_executable(${name})
  foreach(objects IN LISTS folders ARGN)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${objects}>)
    target_link_libraries(${name} PRIVATE $<LINK_ONLY:${objects}>)
  endforeach()
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()

# tavrine_main(PROGRAM SOURCE): gives a program its main().
function(tavrine_main program source)
  target_sources(${program} PRIVATE ${source})
  target_include_directories(${program} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
endfunction()
