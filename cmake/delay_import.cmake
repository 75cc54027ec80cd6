# Delay-import libraries (mingw-w64's dlltool -y and its __delayLoadHelper2): a
# DLL linked through one is loaded at the first call of one of its functions,
# not with the program. The programs need the shell's libraries only for the
# folder dialog, starting a program, splitting a given command line and a few
# paths, and loading them at every start costs several milliseconds under Wine
# (docs/PERFORMANCE.md, "Start-up under Wine").
#
#   km4_delay_import(<target> <dll> <function>@<argument bytes>...)
#
# makes the imported library <target> for <dll> with exactly those functions;
# the argument bytes decorate the 32-bit stdcall names and are dropped on 64-bit.
# A function of that DLL used but not listed is linked from the ordinary import
# library instead, and the DLL is loaded with the program again: the tests check
# the programs' imports.
function(km4_delay_import target dll)
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "km4_delay_import: no dlltool for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set(folder ${CMAKE_BINARY_DIR}/delay_import)
  set(definitions "LIBRARY ${dll}\nEXPORTS\n")
  foreach(function IN LISTS ARGN)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      string(REGEX REPLACE "@[0-9]+$" "" function "${function}")
    endif()
    string(APPEND definitions "${function}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${folder}/${target}.def CONTENT "${definitions}" @ONLY)
  # -k: the DLL is asked for each function by its plain name, without "@bytes".
  execute_process(
    COMMAND ${CMAKE_DLLTOOL} -k -d ${folder}/${target}.def -y ${folder}/lib${target}.a
    RESULT_VARIABLE failed ERROR_VARIABLE message)
  if(failed)
    message(FATAL_ERROR "km4_delay_import: dlltool failed for ${dll}: ${message}")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${folder}/lib${target}.a)
endfunction()
