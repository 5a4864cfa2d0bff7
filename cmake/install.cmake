# Installing Velmora on a desktop: `cmake --install` (and `make install`) puts the executable, the
# desktop entry, the application icon in the hicolor sizes and the AppStream metainfo in their XDG
# places; `cpack -G DEB` (and `make deb`) builds a Debian package of the same files.
include(GNUInstallDirs)

# The GtkApplication id (GtkShellOptions::app_id): the metainfo's component id. The end-to-end install
# test checks that the installed program owns this name on the session bus.
set(VM_APP_ID "app.velmora.Velmora")
set(VM_ICON_NAME "velmora")
set(VM_RELEASE_DATE "2026-12-16")
set(VM_PACKAGE_MAINTAINER "Velmora <packages@velmora.app>" CACHE STRING
  "Maintainer field of the Debian package (\"Name <address>\")")

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The icon: one drawing, rendered to every fixed hicolor size at build time.
find_program(VM_RSVG_CONVERT rsvg-convert REQUIRED)
set(VM_ICON_SVG ${PROJECT_SOURCE_DIR}/assets/icon/${VM_ICON_NAME}.svg)
set(VM_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(VM_ICON_PNGS)
foreach(size ${VM_ICON_SIZES})
  set(dir ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${dir}/${VM_ICON_NAME}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${VM_RSVG_CONVERT} --width=${size} --height=${size} --format=png
      --output=${dir}/${VM_ICON_NAME}.png ${VM_ICON_SVG}
    DEPENDS ${VM_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} application icon"
    VERBATIM)
  list(APPEND VM_ICON_PNGS ${dir}/${VM_ICON_NAME}.png)
  install(FILES ${dir}/${VM_ICON_NAME}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vm_icons ALL DEPENDS ${VM_ICON_PNGS})
install(FILES ${VM_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# AppStream metainfo, named after the component id.
configure_file(${PROJECT_SOURCE_DIR}/assets/desktop/velmora.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/${VM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${VM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry starts the installed executable by its full path, so a copy installed under a
# prefix that is not on the session's PATH (~/.local, /opt/...) still starts from the menu. The prefix
# is only known when installing (`cmake --install --prefix`, cpack's staging), so the Exec line is
# written then, straight into the destination. Everything else is filled in now.
set(VM_INSTALL_EXEC "@VM_INSTALL_EXEC@")
configure_file(${PROJECT_SOURCE_DIR}/assets/desktop/velmora.desktop.in
  ${PROJECT_BINARY_DIR}/velmora.desktop.in @ONLY)
install(CODE "
  set(VM_ENTRY_TEMPLATE \"${PROJECT_BINARY_DIR}/velmora.desktop.in\")
  set(VM_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(VM_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install-desktop-entry.cmake\")
")

# The manual page, and the copyright file and changelog that every Debian package carries, all
# compressed as Debian wants them (gzip -9n: no name or time stamp, so builds are reproducible).
find_program(VM_GZIP gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/assets/debian/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
set(VM_DOCS_GZ ${PROJECT_BINARY_DIR}/doc/velmora.1.gz ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${VM_DOCS_GZ}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/man/velmora.1 ${PROJECT_BINARY_DIR}/doc/velmora.1
  COMMAND ${VM_GZIP} -9nkf ${PROJECT_BINARY_DIR}/doc/velmora.1 ${PROJECT_BINARY_DIR}/doc/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/man/velmora.1 ${PROJECT_BINARY_DIR}/doc/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(vm_docs ALL DEPENDS ${VM_DOCS_GZ})
install(FILES ${PROJECT_BINARY_DIR}/doc/velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/assets/debian/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora)

# The Debian package: the same files under /usr. dpkg-shlibdeps works out the library dependencies;
# the icon cache and the desktop database are refreshed by their own packages' triggers.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop clock for spare monitors")
set(CPACK_PACKAGE_DESCRIPTION "Velmora shows a full-screen clock or a wallpaper clock on each monitor,
a floating mini clock and a clock screen saver, with countdown and pomodoro
timers, alarms with snooze, a night schedule, global shortcuts, a tray menu
and launch at login.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${VM_SITE_ORIGIN})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VM_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(VM_TESTS)
  # Both install the whole project; one at a time keeps them off each other's files in the build tree.
  add_test(NAME install_files COMMAND ${PROJECT_SOURCE_DIR}/tests/install/files.sh ${PROJECT_BINARY_DIR})
  add_test(NAME install_deb COMMAND ${PROJECT_SOURCE_DIR}/tests/install/deb.sh ${PROJECT_BINARY_DIR}
    "${VM_PACKAGE_MAINTAINER}")
  set_tests_properties(install_files install_deb PROPERTIES RESOURCE_LOCK vm_install)
endif()
