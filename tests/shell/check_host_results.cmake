# Every host result the plug-in drops is dropped on purpose (a cast to void with its reason
# beside it): GCC 12 does not warn for ignored results of virtual calls, clang does.
# -DCLANGXX=... -DSOURCES=<plugin folder> -DINCLUDES=<dir,dir,...>
file(GLOB_RECURSE units "${SOURCES}/*.cpp")
set(flags -std=c++20 -fsyntax-only -Wno-everything -Wunused-result -Werror=unused-result)
string(REPLACE "," ";" include_dirs "${INCLUDES}")
foreach(dir IN LISTS include_dirs)
  list(APPEND flags "-I${dir}")
endforeach()
set(failed "")
foreach(unit IN LISTS units)
  execute_process(COMMAND ${CLANGXX} ${flags} ${unit} RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    string(APPEND failed "${errors}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "host results dropped without saying so:\n${failed}")
endif()
