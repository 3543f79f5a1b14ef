# The layering, enforced: before a library compiles, a check fails its build when any of
# its files includes a header of a library outside those it depends on (directly or below).
# Usage: velmora_enforce_layers(lib...) after the libraries are defined; each lives in src/<lib>.
function(velmora_layer_closure lib libraries out)
  set(seen "")
  set(todo ${lib})
  while(todo)
    list(POP_FRONT todo current)
    get_target_property(deps ${current} LINK_LIBRARIES)
    foreach(dep ${deps})
      if(dep IN_LIST libraries AND NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(velmora_enforce_layers)
  foreach(lib ${ARGN})
    velmora_layer_closure(${lib} "${ARGN}" allowed)
    list(JOIN allowed "," allowed)
    set(dir ${CMAKE_SOURCE_DIR}/src/${lib})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    set(stamp ${CMAKE_BINARY_DIR}/layers/${lib}.checked)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=${lib} -DDIR=${dir} "-DALLOWED=${allowed}"
              -P ${CMAKE_SOURCE_DIR}/cmake/checklayers.cmake
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/checklayers.cmake
      COMMENT "Checking the includes of ${lib} against its dependencies"
      VERBATIM)
    add_custom_target(${lib}_layers DEPENDS ${stamp})
    add_dependencies(${lib} ${lib}_layers)
  endforeach()
endfunction()
