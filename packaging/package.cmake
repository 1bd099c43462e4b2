# Installing kx51 and its Debian package (CPack). kx51ctl's own files (the
# program, its man page, its bash completion) are installed by cli/; this adds
# the windows, the simulator, the desktop entry and its icon, the AppStream
# metainfo, their man pages, the changelog and the copyright.
#   scripts/build-package.sh    a Release build in build-package/, then cpack
include(GNUInstallDirs)

set(KX51_VERSION ${PROJECT_VERSION})  # the package's, the changelog's and the metainfo's: project() in CMakeLists.txt
set(KX51_RELEASE_DATE 2026-12-13)      # the metainfo's; packaging/changelog.in has the same day

set(kx51_packaging ${CMAKE_CURRENT_LIST_DIR})
configure_file(${kx51_packaging}/io.github.kx51.kx51.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/io.github.kx51.kx51.metainfo.xml @ONLY)
configure_file(${kx51_packaging}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)

install(TARGETS kx51 kx51-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${kx51_packaging}/kx51.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kx51_packaging}/kx51.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/packaging/io.github.kx51.kx51.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${kx51_packaging}/kx51.1 ${kx51_packaging}/kx51-sim.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${kx51_packaging}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kx51)
set(CPACK_PACKAGE_VERSION ${KX51_VERSION})
set(CPACK_PACKAGE_VENDOR "kx51 developers")
set(CPACK_PACKAGE_CONTACT "kx51 developers <kx51@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "settings tool for the KX51M0203 GSM SMS alarm module")
set(CPACK_PACKAGE_DESCRIPTION
"kx51 reads the whole alarm configuration of a KX51M0203 GSM SMS alarm
module over a serial line into an editable sheet, writes back exactly the
fields that were changed, keeps the sixteen alarm phone numbers and offers
the service functions (inputs, relays, version, password, factory reset).
The windows are in Chinese, with an English translation (kx51 --lang en).

The package also holds kx51ctl, the same functions from the command line
(configurations as JSON files, many modules at once), and kx51-sim, a module
simulator on a pseudo-terminal for trying the tool without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${kx51_packaging}/compress-docs.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)        # kx51_VERSION_ARCH.deb, ARCH from dpkg
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)         # the Qt and C++ libraries, by dpkg-shlibdeps
# The windows are in Chinese: without a CJK font they show boxes, and
# without Qt's own translations Qt's menus and dialogs stay in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)

include(CPack)
