# cmake -DLIBRARY=libkorvo.so -DHEADER=korvo.h -DNM=nm -P CheckExports.cmake
# The shared library's defined dynamic symbols must be exactly the functions
# korvo.h declares KORVO_API: nothing of the C++ beneath leaks out, and
# nothing of the interface is missing.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed: ${errors}")
endif()
# The first group of `pattern` from each line that matches it.
function(captures out pattern)
  set(found "")
  foreach(line ${ARGN})
    if(line MATCHES "${pattern}")
      list(APPEND found ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${listing}")
# "0000000000012340 T korvo_reader_open"; a versioned name ends "@@V".
captures(exported "^[0-9a-fA-F]* *[A-Za-z] ([^ @]+)" ${lines})
file(STRINGS ${HEADER} declarations REGEX "^KORVO_API ")
captures(declared "(korvo_[a-z_]+) *\\(" ${declarations})
if(NOT declared)
  message(FATAL_ERROR "${HEADER} declares no KORVO_API function")
endif()

set(extra ${exported})
list(REMOVE_ITEM extra ${declared})
set(missing ${declared})
if(exported)
  list(REMOVE_ITEM missing ${exported})
endif()
set(report "")
if(extra)
  list(JOIN extra "\n  " extra)
  string(APPEND report "\nexports what korvo.h does not declare:\n  ${extra}")
endif()
if(missing)
  list(JOIN missing "\n  " missing)
  string(APPEND report "\ndoes not export what korvo.h declares:\n  ${missing}")
endif()
if(report)
  message(FATAL_ERROR "${LIBRARY}${report}")
endif()
list(LENGTH declared count)
message(STATUS "${LIBRARY} exports the ${count} functions of korvo.h and nothing else")
