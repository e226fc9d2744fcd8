# What `cmake --install` puts in place, in the GNU layout (prefix and folders
# settable as GNUInstallDirs has them): the program, its manual, the desktop
# entry, the icon, the AppStream metadata, XScreenSaver's description of the
# hack and the licence.
include(GNUInstallDirs)

option(YULEMERE_GAMES_LAYOUT "Install the program into games/ instead of bin/, as Debian keeps games" OFF)
if(YULEMERE_GAMES_LAYOUT)
  set(YULEMERE_INSTALL_BINDIR games)
else()
  set(YULEMERE_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
endif()
# The project has no public address yet: set both where it is published (the
# screenshots are looked for under the homepage's docs/).
set(YULEMERE_HOMEPAGE_URL "https://example.org/yulemere" CACHE STRING "Homepage in the AppStream metadata")
set(YULEMERE_APPSTREAM_ID "org.example.yulemere" CACHE STRING "AppStream component id")

# An installed copy finds its manual at this place from its own folder, and
# so knows to keep its settings in the user's configuration folder.
file(RELATIVE_PATH YULEMERE_MANUAL_FROM_PROGRAM
     ${CMAKE_INSTALL_PREFIX}/${YULEMERE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_FULL_MANDIR}/man6/yulemere.6)
target_compile_definitions(yulemere PRIVATE
  YULEMERE_MANUAL_FROM_PROGRAM="${YULEMERE_MANUAL_FROM_PROGRAM}")

set(YULEMERE_MANUAL ${CMAKE_BINARY_DIR}/yulemere.6)
set(YULEMERE_METAINFO ${CMAKE_BINARY_DIR}/${YULEMERE_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/yulemere.6.in ${YULEMERE_MANUAL} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/yulemere.metainfo.xml.in ${YULEMERE_METAINFO} @ONLY)

install(TARGETS yulemere RUNTIME DESTINATION ${YULEMERE_INSTALL_BINDIR})
install(FILES ${YULEMERE_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/yulemere.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/yulemere.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${YULEMERE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/yulemere.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
