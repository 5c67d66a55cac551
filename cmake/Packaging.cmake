# Installation and the two Debian packages (`make package`, or `cpack -G DEB` in a
# configured and built tree):
#   nomira-cli  the terminal calculator, its manual page, the HTML language reference
#               and the example scripts; nothing of Qt among its dependencies
#   nomira      the window, its desktop entry, icons, AppStream metainfo and manual page
# Each package carries the machine-readable copyright file and the changelog.
include(GNUInstallDirs)

set(NOMIRA_APP_ID org.nomira.Nomira)
set(NOMIRA_CONTACT "Nomira developers <nomira@example.org>")
# The release date of PROJECT_VERSION, for the changelog and the metainfo.
set(NOMIRA_RELEASE_DATE 2026-12-17)
set(NOMIRA_RELEASE_DATE_RFC2822 "Thu, 17 Dec 2026 00:00:00 +0000")

set(NOMIRA_GEN ${CMAKE_BINARY_DIR}/packaging)
find_program(NOMIRA_GZIP gzip REQUIRED)

# Compresses SOURCE into OUTPUT as Debian wants it (best, no name or time stamp).
function(nomira_gzip SOURCE OUTPUT)
  add_custom_command(
    OUTPUT ${OUTPUT}
    COMMAND sh -c "${NOMIRA_GZIP} -9nc \"$0\" > \"$1\"" ${SOURCE} ${OUTPUT}
    DEPENDS ${SOURCE}
    VERBATIM)
endfunction()

# Manual pages with the version filled in.
set(NOMIRA_PAGES nomira-cli)
if(TARGET nomira)
  list(APPEND NOMIRA_PAGES nomira)
endif()
set(NOMIRA_GENERATED)
foreach(PAGE ${NOMIRA_PAGES})
  configure_file(${PROJECT_SOURCE_DIR}/resources/${PAGE}.1.in ${NOMIRA_GEN}/${PAGE}.1 @ONLY)
  nomira_gzip(${NOMIRA_GEN}/${PAGE}.1 ${NOMIRA_GEN}/${PAGE}.1.gz)
  list(APPEND NOMIRA_GENERATED ${NOMIRA_GEN}/${PAGE}.1.gz)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${NOMIRA_GEN}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${NOMIRA_GEN}/changelog @ONLY)
nomira_gzip(${NOMIRA_GEN}/changelog ${NOMIRA_GEN}/changelog.gz)
list(APPEND NOMIRA_GENERATED ${NOMIRA_GEN}/changelog.gz)
configure_file(${PROJECT_SOURCE_DIR}/resources/${NOMIRA_APP_ID}.metainfo.xml.in
               ${NOMIRA_GEN}/${NOMIRA_APP_ID}.metainfo.xml @ONLY)
add_custom_target(nomira_package_files ALL DEPENDS ${NOMIRA_GENERATED})
# The package test runs in the release tree (cmake/Checks.cmake).
set_target_properties(nomira_package_files PROPERTIES NOMIRA_TREE release)

# ---- nomira-cli
set(NOMIRA_CLI_DOC ${CMAKE_INSTALL_DATADIR}/doc/nomira-cli)
install(TARGETS nomira-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT nomira-cli)
install(FILES ${NOMIRA_GEN}/nomira-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT nomira-cli)
install(FILES ${PROJECT_BINARY_DIR}/help/Nomira.help.en.htm
              ${PROJECT_BINARY_DIR}/help/Nomira.help.de.htm
              ${NOMIRA_GEN}/copyright ${NOMIRA_GEN}/changelog.gz
        DESTINATION ${NOMIRA_CLI_DOC} COMPONENT nomira-cli)
# The example scripts, as many as there are (none is fine).
if(EXISTS ${PROJECT_SOURCE_DIR}/examples)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${NOMIRA_CLI_DOC}/examples
          COMPONENT nomira-cli FILES_MATCHING PATTERN "*.nomira.txt")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/nomira-cli.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME nomira-cli
        COMPONENT nomira-cli)

# ---- nomira (the window)
if(TARGET nomira)
  set(NOMIRA_ICONS ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(TARGETS nomira RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT nomira)
  install(FILES ${NOMIRA_GEN}/nomira.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT nomira)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/${NOMIRA_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT nomira)
  install(FILES ${NOMIRA_GEN}/${NOMIRA_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT nomira)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/nomira.svg
          DESTINATION ${NOMIRA_ICONS}/scalable/apps COMPONENT nomira)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/nomira.png
          DESTINATION ${NOMIRA_ICONS}/64x64/apps COMPONENT nomira)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/nomira-48.png
          DESTINATION ${NOMIRA_ICONS}/48x48/apps RENAME nomira.png COMPONENT nomira)
  install(FILES ${NOMIRA_GEN}/copyright ${NOMIRA_GEN}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nomira COMPONENT nomira)
endif()

# ---- CPack
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL nomira-cli)
if(TARGET nomira)
  list(APPEND CPACK_COMPONENTS_ALL nomira)
endif()
set(CPACK_PACKAGE_NAME nomira)
set(CPACK_PACKAGE_VENDOR "the Nomira authors")
set(CPACK_PACKAGE_CONTACT "${NOMIRA_CONTACT}")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackOptions.cmake)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NOMIRA_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE nomira)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the libraries' packages; without it they are listed here.
find_program(NOMIRA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOMIRA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_DEBIAN_NOMIRA-CLI_PACKAGE_NAME nomira-cli)
set(CPACK_DEBIAN_NOMIRA-CLI_PACKAGE_SECTION math)
# libedit is loaded at run time (only on a terminal), so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_NOMIRA-CLI_PACKAGE_DEPENDS "libedit2")
if(NOT NOMIRA_DPKG_SHLIBDEPS)
  string(PREPEND CPACK_DEBIAN_NOMIRA-CLI_PACKAGE_DEPENDS "libc6, ")
endif()
# One string each: a CMake list would join its parts with ";".
string(CONCAT CPACK_DEBIAN_NOMIRA-CLI_DESCRIPTION
       "Wexo's Calculator in a terminal\n"
       "Type an expression or a statement and read its result: numbers are doubles;\n"
       "expressions know decimal, hexadecimal, binary and octal literals, 28\n"
       "variables, ten operators and 52 functions. A small line-oriented script\n"
       "language (assignments, print with widths, decimals and bases, input, labels,\n"
       "goto, if/else/endif) runs script files, also as #! scripts.\n"
       "nomira-cli reads expressions from its arguments, standard input or a\n"
       "terminal with line editing, prints results on standard output and\n"
       "messages on standard error. The package holds the HTML language reference\n"
       "and example scripts.")

set(CPACK_DEBIAN_NOMIRA_PACKAGE_NAME nomira)
set(CPACK_DEBIAN_NOMIRA_PACKAGE_SECTION math)
# The window also needs a Qt platform plugin, which no library dependency pulls in.
set(CPACK_DEBIAN_NOMIRA_PACKAGE_DEPENDS "qt6-qpa-plugins")
if(NOT NOMIRA_DPKG_SHLIBDEPS)
  string(PREPEND CPACK_DEBIAN_NOMIRA_PACKAGE_DEPENDS
         "libc6, libstdc++6, libqt6widgets6, libqt6gui6, libqt6core6, ")
endif()
# Help, Edit and New Script open pages and files with xdg-open.
set(CPACK_DEBIAN_NOMIRA_PACKAGE_RECOMMENDS "xdg-utils, nomira-cli")
string(CONCAT CPACK_DEBIAN_NOMIRA_DESCRIPTION
       "Wexo's Calculator, a desk calculator with a script console\n"
       "Type an expression or a statement into the one-line command box, press\n"
       "Enter and read the result in the coloured log above it. Numbers are doubles;\n"
       "expressions know decimal, hexadecimal, binary and octal literals, 28\n"
       "variables, ten operators and 52 functions. A small line-oriented script\n"
       "language (assignments, print with widths, decimals and bases, input, labels,\n"
       "goto, if/else/endif) runs script files from the working directory.\n"
       "The package holds the Qt window nomira; nomira-cli is the same calculator\n"
       "for terminals, pipes and script files.")
include(CPack)
