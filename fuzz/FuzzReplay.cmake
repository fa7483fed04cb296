# Replays a fuzz target over freshly made seeds and, for the page target,
# the real corpus. Under CI (CI set in the environment) a missing corpus
# fails instead of being left out.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/seeds")
execute_process(COMMAND "${SEEDS}" "${WORK}/seeds" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the seeds could not be made")
endif()
execute_process(COMMAND "${PYTHON}" "${FONT_SEEDS}" "${WORK}/seeds/kelvo_fuzz_fonts" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the font seeds could not be made")
endif()
set(inputs "${WORK}/seeds/${NAME}")
if(INPUTS STREQUAL "metafiles")
  if(IS_DIRECTORY "${CORPUS}")
    list(APPEND inputs "${CORPUS}")
  elseif(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "0" AND NOT "$ENV{CI}" STREQUAL "false")
    message(FATAL_ERROR "corpus folder not found: ${CORPUS}")
  else()
    message(STATUS "corpus folder not found (${CORPUS}): only the seeds are replayed")
  endif()
endif()
# -runs=0: libFuzzer runs each input once and stops; the replay driver
# ignores it.
execute_process(COMMAND "${TARGET}" -runs=0 ${inputs} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed (${rc})")
endif()
