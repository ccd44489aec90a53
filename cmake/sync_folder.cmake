cmake_minimum_required(VERSION 3.25)
# cmake -DFROM=FOLDER -DTO=FOLDER -P sync_folder.cmake: makes TO hold what FROM holds, writing only the files whose
# bytes differ and removing those that FROM no longer has, so that an unchanged file keeps its time.
file(GLOB_RECURSE wanted RELATIVE ${FROM} ${FROM}/*)
foreach(path IN LISTS wanted)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FROM}/${path} ${TO}/${path} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB_RECURSE present RELATIVE ${TO} ${TO}/*)
foreach(path IN LISTS present)
  if(NOT path IN_LIST wanted)
    file(REMOVE ${TO}/${path})
  endif()
endforeach()
