# velmora-tool against independent peers, a tape library's test files and bad input: shell
# scripts, each a test of its own, run on the built tool.
foreach(script peers_test libspectrum_test malformed_test disks_test)
  velmora_fixture_test(tool.${script}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/${script}.sh $<TARGET_FILE:velmora-tool> ${VELMORA_FIXTURES})
  set_tests_properties(tool.${script} PROPERTIES TIMEOUT 300)
endforeach()

# The man page's examples, run as written.
velmora_fixture_test(tool.examples_test
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/examples_test.sh $<TARGET_FILE:velmora-tool> ${CMAKE_SOURCE_DIR} ${VELMORA_FIXTURES})

# Signals and a file moved in while the tool flushes its temporary (strace holds it there).
add_test(NAME tool.heldwrite_test COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/heldwrite_test.sh $<TARGET_FILE:velmora-tool>)
set_tests_properties(tool.heldwrite_test PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
