# What `cmake --install` puts where, and the .deb that scripts/package makes of it.
include(GNUInstallDirs)

install(TARGETS pakscope pakscope-cli pakscope-debugview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pakscope-cli-full RUNTIME DESTINATION ${PAKSCOPE_FULL_CLI_DIR})
install(FILES data/pakscope.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/pakscope.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/pakscope-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME pakscope.xml)
install(FILES man/pakscope.1 man/pakscope-cli.1 man/pakscope-debugview.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package's own triggers come from the system: shared-mime-info, desktop-file-utils and
# the icon cache watch the folders above, so the .deb needs no scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pakscope)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pakscope developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Inspect, extract, change and build MRP packages")
set(CPACK_PACKAGE_DESCRIPTION
    "Pakscope takes MRP packages (the application packages of a family of feature phones) apart, changes them and builds them again: the index, hex dumps, gzip entries, raw 16-bit pictures with a magnifier, extraction, verification, comparison and new packages. pakscope is the desktop program, pakscope-cli the command-line companion on the same core.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pakscope developers <pakscope@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system's plugins and Qt's own translations are loaded at run time, so no library
# check can find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, libssl3")
# The SVG icon engine lets the window show the icon the menu shows.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-arphic-ukai, fonts-wqy-microhei, fonts-dejavu-core, shared-mime-info, desktop-file-utils, libqt6svg6")
include(CPack)
