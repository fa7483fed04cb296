# kelvo-convert maps the font libraries for a metafile with text and not for
# one without: the dynamic loader's own record (LD_DEBUG=files) tells. The
# faces are the tests' (FONTCONFIG), as for every other test.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
function(loaded_libraries input result)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files "FONTCONFIG_FILE=${FONTCONFIG}" "${CONVERT}" "${WORK}/out.pdf" "${input}"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kelvo-convert failed on ${input}: ${err}")
  endif()
  set(${result} "${err}" PARENT_SCOPE)
endfunction()

loaded_libraries("${CORPUS}/libemf2svg/tests/resources/emf/test-030.emf" drawing)
foreach(lib libfontconfig libfreetype libharfbuzz)
  if(drawing MATCHES "${lib}")
    message(FATAL_ERROR "${lib} was loaded for a metafile without text")
  endif()
endforeach()
loaded_libraries("${CORPUS}/libemf2svg/tests/resources/emf/test-014.emf" text)
foreach(lib libfontconfig libfreetype libharfbuzz)
  if(NOT text MATCHES "${lib}")
    message(FATAL_ERROR "${lib} was not loaded for a metafile with text")
  endif()
endforeach()
message(STATUS "1 passed, 0 failed")
