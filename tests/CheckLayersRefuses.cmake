# The layer check fails on an include of a higher layer and on a link to a
# higher layer's library, and passes what is below.
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/core/TBad.cpp" "#include \"core/TBad.h\"\n#include <vector>\n#include \"metafile/TEMWParser.h\"\n")
file(WRITE "${WORK}/core/CMakeLists.txt"
     "# kelvo_host in a comment is no link\ntarget_link_libraries(kelvo_core PUBLIC\n  kelvo_codecs kelvo_metafile)\n")
file(WRITE "${WORK}/platform/base/Bad.h" "#include \"platform/io/TStream.h\"\n")
file(WRITE "${WORK}/platform/gdi/Fine.h" "#include \"platform/io/TStream.h\"\n#include \"platform/fonts/FontFace.h\"\n")
file(WRITE "${WORK}/codecs/Fine.h" "#include \"platform/io/TStream.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with upward dependencies:\n${out}")
endif()
foreach(expected
    "core/TBad.cpp: includes \"metafile/TEMWParser.h\""
    "kelvo_core links kelvo_metafile of metafile"
    "platform/base/Bad.h: includes \"platform/io/TStream.h\""
    "3 dependency fault(s)")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not report: ${expected}\n${out}")
  endif()
endforeach()
