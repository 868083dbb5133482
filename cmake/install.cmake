# What `cmake --install` puts where, and the .deb that scripts/package makes of it.
include(GNUInstallDirs)

# The menu entry, the metainfo and the window's own name share one id.
set(PAKSCOPE_APP_ID org.pakscope.Pakscope)
set(PAKSCOPE_DEB_MAINTAINER "Pakscope developers <pakscope@example.org>")
set(PAKSCOPE_DEB_VERSION ${PROJECT_VERSION}-1)

# Manual pages and the package's changelog go out compressed, as Debian keeps them; gzip -n
# leaves the name and time out, so the same sources give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(pakscope_gzipped)
function(pakscope_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${target}
    DEPENDS ${source} VERBATIM)
  set(pakscope_gzipped ${pakscope_gzipped} ${target} PARENT_SCOPE)
endfunction()
set(man_pages)
foreach(page pakscope.1 pakscope-cli.1 pakscope-debugview.1)
  pakscope_gzip(${CMAKE_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz)
  list(APPEND man_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/deb)
set(DEB_VERSION ${PAKSCOPE_DEB_VERSION})
set(DEB_MAINTAINER ${PAKSCOPE_DEB_MAINTAINER})
configure_file(data/deb/changelog.in ${CMAKE_BINARY_DIR}/deb/changelog @ONLY)
pakscope_gzip(${CMAKE_BINARY_DIR}/deb/changelog ${CMAKE_BINARY_DIR}/deb/changelog.Debian.gz)
add_custom_target(pakscope_compressed_docs ALL DEPENDS ${pakscope_gzipped})

install(TARGETS pakscope pakscope-cli pakscope-debugview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pakscope-cli-full RUNTIME DESTINATION ${PAKSCOPE_FULL_CLI_DIR})
install(FILES data/${PAKSCOPE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${PAKSCOPE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/pakscope.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/pakscope-256.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME pakscope.png)
install(FILES data/pakscope-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME pakscope.xml)
install(FILES data/pakscope.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES data/completion/pakscope data/completion/pakscope-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md data/deb/copyright ${CMAKE_BINARY_DIR}/deb/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian is told to let pass in the package, each with its reason.
install(FILES data/deb/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME pakscope)

# The package's own triggers come from the system: shared-mime-info, desktop-file-utils and
# the icon cache watch the folders above, so the .deb needs no scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pakscope)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "Pakscope developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inspect, extract, change and build MRP packages")
# The extended description under the summary: lines of at most 80 columns, paragraphs apart.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pakscope takes MRP packages (the application packages of a family of feature
phones) apart, changes them and builds them again: the index, hex dumps, gzip
entries, raw 16-bit pictures with a magnifier, extraction, verification,
comparison and new packages.

pakscope is the desktop program and pakscope-cli the command-line companion on
the same core; it also draws the thumbnails file managers show for packages.
pakscope-debugview shows the builder's diagnostic lines.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PAKSCOPE_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Folders in the package are 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The window system's plugins and Qt's own translations are loaded at run time, so no library
# check can find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, libssl3")
# The SVG icon engine lets the window show the icon the menu shows.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-arphic-ukai, fonts-wqy-microhei, fonts-dejavu-core, shared-mime-info, desktop-file-utils, libqt6svg6")
include(CPack)
