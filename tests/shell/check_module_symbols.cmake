# Checks the module's dynamic symbol table: PIMain is its only definition, and everything it
# needs comes from versioned system libraries (a plug-in symbol left undefined would only show
# when the host loads the module).
#   cmake -DNM=<nm> -DMODULE=<curvewright-plugin.so> [-DCHECK_UNDEFINED=0] -P check_module_symbols.cmake
# Sanitizer builds leave the sanitizer runtime to the executable, so they skip the second check.
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
  OUTPUT_VARIABLE defined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${defined}")
set(names)
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
  list(APPEND names ${name})
endforeach()
if(NOT names STREQUAL "PIMain")
  message(FATAL_ERROR "the module must define PIMain alone, it defines: ${names}")
endif()

if(DEFINED CHECK_UNDEFINED AND NOT CHECK_UNDEFINED)
  return()
endif()
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE}
  OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
string(REGEX MATCHALL "[^\n]+" lines "${undefined}")
set(unresolved)
foreach(line ${lines})
  # Weak references (w) are allowed to stay unresolved; strong ones must name a system version.
  if(line MATCHES "^ *U +([^ @]+)$")
    list(APPEND unresolved ${CMAKE_MATCH_1})
  endif()
endforeach()
if(unresolved)
  message(FATAL_ERROR "the module needs symbols nothing provides: ${unresolved}")
endif()
