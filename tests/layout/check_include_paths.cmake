# No include in plugin/ or workbench/ climbs out of its folder ("../"), and the workbench's
# top-level sources, which see every room through their own folder, include neither the scripts
# nor the server (the rooms above the public API).
#   cmake -DSOURCE_DIR=<checkout> -P check_include_paths.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources ${SOURCE_DIR}/plugin/*.h ${SOURCE_DIR}/plugin/*.cpp
                          ${SOURCE_DIR}/workbench/*.h ${SOURCE_DIR}/workbench/*.cpp)
file(GLOB top ${SOURCE_DIR}/workbench/*.h ${SOURCE_DIR}/workbench/*.cpp)
set(faults)
foreach(file IN LISTS sources)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    if(line MATCHES "\"[^\"]*\\.\\./")
      list(APPEND faults "${file}: ${line}")
    elseif(file IN_LIST top AND line MATCHES "\"(script|server)/")
      list(APPEND faults "${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "includes past the rooms' roots:\n${text}")
endif()
