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

# tavrine_objects(NAME FOLDER [STATIC] [USES TARGET...] [LIBRARIES LIBRARY...]): every source below FOLDER but main.cpp,
# as an object library, or with STATIC as an archive, of which a program takes only the members that it calls. USES names
# the targets of ours whose code it calls; tavrine_program links them along with it. A Lua or GLSL file there can be
# included as a string literal: #include "engine/lua/values.lua.inc".
function(tavrine_objects name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg STATIC "" "USES;LIBRARIES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(arg_STATIC)
    add_library(${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
  else()
    add_library(${name} OBJECT ${sources} ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC lib::fmt ${arg_LIBRARIES})
  target_precompile_headers(${name} REUSE_FROM ${precompiled_headers})
  set_property(TARGET ${name} PROPERTY TAVRINE_USES ${arg_USES})

  file(GLOB_RECURSE texts CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.lua ${folder}/*.glsl)
  foreach(path IN LISTS texts)
    file(READ ${path} text)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/embedded/${path}.inc CONTENT "R\"embedded(@text@)embedded\"\n" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  endforeach()
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/embedded)
endfunction()

# tavrine_folder(FOLDER [USES FOLDER...] [LIBRARIES LIBRARY...]): one folder of src/; only it sees the headers of its
# libraries. USES names the earlier folders that it calls.
function(tavrine_folder folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;LIBRARIES")
  string(REPLACE "/" "_" name ${folder})
  list(TRANSFORM arg_USES REPLACE "/" "_")
  tavrine_objects(${name} ${folder} USES ${arg_USES} LIBRARIES ${arg_LIBRARIES})
  set_property(GLOBAL APPEND PROPERTY TAVRINE_FOLDERS ${name})
  file(WRITE ${CMAKE_BINARY_DIR}/links/folders/${name} "${PROJECT_SOURCE_DIR}/src/${folder}\n")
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

# tavrine_program(NAME TARGET...): an executable of the given targets and of all that they use, and so on down. Stored
# types register themselves, so every object of an object library is linked whether or not anything names it.
function(tavrine_program name)
  set(linked "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST linked)
      continue()
    endif()
    list(APPEND linked ${target})
    get_property(uses TARGET ${target} PROPERTY TAVRINE_USES)
    list(APPEND pending ${uses})
  endwhile()

  # What scripts/check_links.py holds the program to.
  list(JOIN linked "\n" listed)
  file(WRITE ${CMAKE_BINARY_DIR}/links/programs/${name} "${listed}\n")
  add_executable(${name})
  # Every object holds copies of the C++ library's templates. Naming the library before the archives lets the linker
  # find them there first, so that such a copy pulls in no member of an archive that the program does not use.
  target_link_libraries(${name} PRIVATE stdc++)
  foreach(target IN LISTS linked)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL OBJECT_LIBRARY)
      target_sources(${name} PRIVATE $<TARGET_OBJECTS:${target}>)
      target_link_libraries(${name} PRIVATE $<LINK_ONLY:${target}>)
    else()
      target_link_libraries(${name} PRIVATE ${target})
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()

# tavrine_main(PROGRAM SOURCE): gives a program its main().
function(tavrine_main program source)
  target_sources(${program} PRIVATE ${source})
  target_include_directories(${program} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
endfunction()
