# Compiles PROBE (one line: #include "HEADER") with a room's include roots (ROOTS) and compile
# definitions (DEFINITIONS), both |-separated. EXPECTED is "compiles", or "fails": the compiler
# must stop because it cannot find HEADER, not for any other reason.
#   cmake -DCXX=<c++> -DPROBE=<file> -DHEADER=<header> -DEXPECTED=fails|compiles
#         -DROOTS=<a|b> -DDEFINITIONS=<x|y> -P check_include.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" roots "${ROOTS}")
string(REPLACE "|" ";" definitions "${DEFINITIONS}")
set(flags -std=c++20 -fsyntax-only)
foreach(root IN LISTS roots)
  list(APPEND flags -I${root})
endforeach()
foreach(definition IN LISTS definitions)
  list(APPEND flags -D${definition})
endforeach()
execute_process(COMMAND ${CXX} ${flags} ${PROBE}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECTED STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "\"${HEADER}\" should compile with these roots:\n${roots}\n${output}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "\"${HEADER}\" compiled with roots that should not reach it:\n${roots}")
elseif(NOT output MATCHES "${HEADER}: No such file or directory")
  message(FATAL_ERROR "\"${HEADER}\" failed for another reason than not being found:\n${output}")
endif()
