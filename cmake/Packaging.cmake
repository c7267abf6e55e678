# Installing (cmake --install) and the Debian packages (cpack -G DEB, see
# tools/package.sh): quillet-cli with its manual page and its bash and zsh
# completions, and, with the desktop program, quillet with its desktop entry,
# icons and manual page. Included at the end of the top CMakeLists, once the
# programs' targets exist.
include(GNUInstallDirs)
set(QUILLET_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

# The manual pages, compressed as Debian keeps them.
set(QUILLET_MANUALS quillet-cli)
if(TARGET quillet)
  list(APPEND QUILLET_MANUALS quillet)
endif()
foreach(page IN LISTS QUILLET_MANUALS)
  set(QUILLET_MANUAL ${QUILLET_PACKAGING_DIR}/man/${page}.1)
  set(QUILLET_MANUAL_GZ ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${QUILLET_MANUAL_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${QUILLET_MANUAL} > ${QUILLET_MANUAL_GZ}
    DEPENDS ${QUILLET_MANUAL} VERBATIM)
  list(APPEND QUILLET_MANUALS_COMPRESSED ${QUILLET_MANUAL_GZ})
endforeach()
add_custom_target(quillet_manuals ALL DEPENDS ${QUILLET_MANUALS_COMPRESSED})

install(TARGETS quillet-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/quillet-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
install(FILES ${QUILLET_PACKAGING_DIR}/completions/quillet-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quillet-cli COMPONENT cli)
install(FILES ${QUILLET_PACKAGING_DIR}/completions/_quillet-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT cli)

set(QUILLET_ICON_SIZES 16 32 48 64 128 256)
if(TARGET quillet)
  install(TARGETS quillet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/quillet.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT desktop)
  install(FILES ${QUILLET_PACKAGING_DIR}/quillet.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
  install(FILES ${QUILLET_PACKAGING_DIR}/icons/quillet.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT desktop)
  foreach(size IN LISTS QUILLET_ICON_SIZES)
    install(FILES ${QUILLET_PACKAGING_DIR}/icons/quillet-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME quillet.png COMPONENT desktop)
  endforeach()
endif()

# The Debian packages: quillet-cli alone (no Qt) for servers, and quillet,
# the desktop program, which brings quillet-cli along.
set(QUILLET_MAINTAINER "Quillet maintainers <maintainers@users.noreply.c-seed-8899c2f9.example>"
  CACHE STRING "The Maintainer field of the Debian packages")
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR "Quillet")
set(CPACK_PACKAGE_CONTACT "${QUILLET_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(TARGET quillet)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLET_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME quillet-cli)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME quillet)
set(CPACK_COMPONENT_DESKTOP_DEPENDS cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION
  "reports of Half-Life and Counter-Strike server logs, on the command line
quillet-cli prints what happened on a Half-Life or Counter-Strike dedicated
server from its logs: the players, the decoded chat with filters by kind,
player and word, the admin plug-in's chat, the server variables, the team
scores with each player's frags and deaths, and a dossier of one player.

It needs no desktop: this package is all a server needs. Its reports are
those of the desktop program, byte for byte.")
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION
  "desktop reader of Half-Life and Counter-Strike server logs
Quillet shows who played on a Half-Life or Counter-Strike dedicated server,
what they said (with filters by kind of chat, player and word), the admin
plug-in's chat, the server variables, the team scores with each player's
frags and deaths, and a dossier of one player. A browser previews a log
before it is loaded; logs open from the file manager.

This package holds the desktop program (Qt 6); quillet-cli comes with it.")
include(CPack)

if(QUILLET_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(QUILLET_PACKAGING_CHECK ${CMAKE_SOURCE_DIR}/tests/packaging/check_packaging.py)
  add_test(NAME packaging_install COMMAND Python3::Interpreter ${QUILLET_PACKAGING_CHECK} install
    ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} $<$<TARGET_EXISTS:quillet>:--desktop>)
  add_test(NAME packaging_desktop_entry COMMAND Python3::Interpreter ${QUILLET_PACKAGING_CHECK} desktop-entry
    ${QUILLET_PACKAGING_DIR}/quillet.desktop)
  add_test(NAME packaging_manual COMMAND Python3::Interpreter ${QUILLET_PACKAGING_CHECK} manual
    $<TARGET_FILE:quillet-cli> ${QUILLET_PACKAGING_DIR}/man/quillet-cli.1)
  add_test(NAME packaging_completion_bash COMMAND Python3::Interpreter ${QUILLET_PACKAGING_CHECK} completion
    $<TARGET_FILE:quillet-cli> bash ${QUILLET_PACKAGING_DIR}/completions/quillet-cli.bash)
  add_test(NAME packaging_completion_zsh COMMAND Python3::Interpreter ${QUILLET_PACKAGING_CHECK} completion
    $<TARGET_FILE:quillet-cli> zsh ${QUILLET_PACKAGING_DIR}/completions/_quillet-cli)
endif()
