# The layering, enforced: before a library or program compiles, a check fails its build when
# any of its files includes a header of a library outside those it depends on (directly or
# below); and each library is linked whole into a program of its own with only what it
# depends on, so that a call past its dependencies through a declaration written by hand,
# which no include shows, fails to link.
# Usage: velmora_enforce_layers(lib...) after the libraries are defined, each in src/<lib>;
# then velmora_enforce_program_layers(program source...) for each program, its sources
# being folders and files below src.
function(velmora_layer_closure target libraries out)
  set(seen "")
  set(todo ${target})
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

# Checks the includes of sources (folders and files below src) against the libraries target
# depends on, before target builds; a source folder's own headers are always allowed.
function(velmora_check_includes target)
  get_property(libraries GLOBAL PROPERTY VELMORA_LAYERED_LIBRARIES)
  velmora_layer_closure(${target} "${libraries}" allowed)
  set(files "")
  foreach(source ${ARGN})
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${source})
      list(APPEND allowed ${source})
      set(dir ${CMAKE_SOURCE_DIR}/src/${source})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
      list(APPEND files ${found})
    else()
      list(APPEND files ${CMAKE_SOURCE_DIR}/src/${source})
    endif()
  endforeach()
  list(JOIN allowed "," allowed)
  list(JOIN ARGN "," sources)
  set(stamp ${CMAKE_BINARY_DIR}/layers/${target}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${target} -DROOT=${CMAKE_SOURCE_DIR}/src "-DSOURCES=${sources}"
            "-DALLOWED=${allowed}" -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/checklayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/checklayers.cmake
    COMMENT "Checking the includes of ${target} against its dependencies"
    VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)
endfunction()

# Every object of the library, linked with what it depends on and nothing above it.
function(velmora_check_links lib)
  add_executable(${lib}_links ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/linkcheck.cpp)
  target_link_libraries(${lib}_links PRIVATE ${lib})
  target_link_options(${lib}_links PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:${lib}>" "LINKER:--no-whole-archive")
endfunction()

function(velmora_enforce_layers)
  set_property(GLOBAL PROPERTY VELMORA_LAYERED_LIBRARIES ${ARGN})
  foreach(lib ${ARGN})
    velmora_check_includes(${lib} ${lib})
    velmora_check_links(${lib})
  endforeach()
endfunction()

function(velmora_enforce_program_layers program)
  velmora_check_includes(${program} ${ARGN})
endfunction()
