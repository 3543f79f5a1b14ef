# What `cmake --install` puts in place, and the Debian package `cpack -G DEB` makes of it:
# the two programs, their man pages, the Midnight Commander helper, the desktop's MIME types
# and thumbnailer, and the copyright file.
include(GNUInstallDirs)

# Debian's mc looks for extfs helpers here, under the prefix (/usr/lib/mc/extfs.d).
set(VELMORA_MC_EXTFS_DIR "lib/mc/extfs.d" CACHE STRING
    "Where the Midnight Commander extfs helper goes, relative to the install prefix")
set(VELMORA_DEB_MAINTAINER "the Velmora developers <maintainers@velmora.invalid>" CACHE STRING
    "The Maintainer field of the Debian package")

set(velmora_programs velmora)
if(TARGET velmora-tool)
  list(APPEND velmora_programs velmora-tool)
endif()
install(TARGETS ${velmora_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compilers' notes (.comment, .note) are of no use to the programs: they go, as Debian's
# own packaging takes them out.
foreach(program ${velmora_programs})
  install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

# Man pages go compressed, as Debian keeps them.
set(velmora_man_pages)
foreach(page velmora.1 velmora-tool.1)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/man/${page} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page} VERBATIM)
  list(APPEND velmora_man_pages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${velmora_man_pages})
install(FILES ${velmora_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(PROGRAMS ${CMAKE_SOURCE_DIR}/mc/velmora DESTINATION ${VELMORA_MC_EXTFS_DIR})
# The desktop's MIME types of the Spectrum files and the thumbnailer that draws them.
install(FILES ${CMAKE_SOURCE_DIR}/desktop/velmora-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME velmora.xml)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/velmora.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${CMAKE_SOURCE_DIR}/mc/mc.ext.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora)

# The machine-readable copyright file, made from LICENSE: holder, year and the licence text.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE velmora_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" velmora_copyright_line "${velmora_license}")
set(VELMORA_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${velmora_license}" "Permission is hereby granted" velmora_terms_start)
string(SUBSTRING "${velmora_license}" ${velmora_terms_start} -1 velmora_terms)
string(STRIP "${velmora_terms}" velmora_terms)
string(REPLACE "\n\n" "\n.\n" velmora_terms "${velmora_terms}")
string(REPLACE "\n" "\n " velmora_terms "${velmora_terms}")
set(VELMORA_LICENSE_TERMS " ${velmora_terms}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The package's changelog, compressed as Debian keeps it.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/package-changelog @ONLY)
set(velmora_changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${velmora_changelog}
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/package-changelog > ${velmora_changelog}
  DEPENDS ${CMAKE_BINARY_DIR}/package-changelog VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${velmora_changelog})
install(FILES ${velmora_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELMORA_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-panel file manager and command-line tool for ZX Spectrum files")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries (libchafa, libpng, glib, libstdc++) as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2, which only the window (--window) opens, at run time, so that dpkg-shlibdeps cannot
# see it: recommended, not needed; the version is the one its symbols file gives for the
# functions the window calls.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0 (>= 2.0.12)")
# libarchive, which velmora-tool opens at run time the first time it meets an archive, so
# that dpkg-shlibdeps cannot see it either: needed to read zip, gzip, bzip2 and xz files;
# libcrypto (MD5, SHA-1) and libxml2 (XML catalogues) the same, for the collection's index.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libarchive13 (>= 3.6), libssl3 (>= 3.0), libxml2 (>= 2.9)")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS mc)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The summary above is the first line; this is the rest of the Description field.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "velmora is a keyboard-driven, two-panel file manager for ZX Spectrum files
kept on a PC: TR-DOS disk images, Hobeta files, tapes, screens and Z80
snapshots, shown in the terminal.
.
velmora-tool lists, extracts, adds, deletes, packs, converts and checks
TRD, SCL, Hobeta, TAP and TZX files from the command line. A Midnight
Commander helper lets mc enter TRD, SCL and TAP files like archives.")
include(CPack)

if(VELMORA_TESTS)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/package ${CMAKE_BINARY_DIR}/tests/package)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/mc ${CMAKE_BINARY_DIR}/tests/mc)
endif()
