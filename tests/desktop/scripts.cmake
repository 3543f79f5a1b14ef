# velmora-tool on a desktop: previews as file managers ask for them, thumbnails as a
# thumbnailer runs, the MIME types; shell scripts run on the built tool over the fixtures.
foreach(script preview_test thumbnail_test filemanagers_test)
  velmora_fixture_test(desktop.${script}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/${script}.sh $<TARGET_FILE:velmora-tool> ${CMAKE_SOURCE_DIR} ${VELMORA_FIXTURES})
  set_tests_properties(desktop.${script} PROPERTIES TIMEOUT 300)
endforeach()
