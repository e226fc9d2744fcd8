# What `cmake --install` puts in place, in the GNU layout (prefix and folders
# settable as GNUInstallDirs has them): the program, its manual, the desktop
# entry, the icon, the AppStream metadata, the program as a hack where
# XScreenSaver and MATE's screensaver look for hacks, XScreenSaver's
# description of it, MATE's and Xfce's theme for it, the licence and the news.
# The manual and XScreenSaver's description list the settings, written from
# the settings table at build time.
include(GNUInstallDirs)

option(YULEMERE_GAMES_LAYOUT "Install the program into games/ instead of bin/, as Debian keeps games" OFF)
if(YULEMERE_GAMES_LAYOUT)
  set(YULEMERE_INSTALL_BINDIR games)
else()
  set(YULEMERE_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
endif()
# The project has no public address yet: set both where it is published (the
# screenshots are looked for under the homepage's docs/). Without a homepage
# the metadata names neither it nor the screenshots, so that it validates
# as it stands.
set(YULEMERE_HOMEPAGE_URL "" CACHE STRING "Homepage in the AppStream metadata")
set(YULEMERE_APPSTREAM_ID "org.example.yulemere" CACHE STRING "AppStream component id")

# An installed copy keeps its settings in the user's configuration folder.
# It knows itself by the folder it runs from, the one configured here (a
# package's copy: packaging rewrites the manual, never the program's place),
# or, installed into another prefix (cmake --install --prefix), by its
# manual at this place from its own folder.
cmake_path(ABSOLUTE_PATH YULEMERE_INSTALL_BINDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE YULEMERE_INSTALLED_PROGRAM_FOLDER)
file(RELATIVE_PATH YULEMERE_MANUAL_FROM_PROGRAM
     ${YULEMERE_INSTALLED_PROGRAM_FOLDER}
     ${CMAKE_INSTALL_FULL_MANDIR}/man6/yulemere.6)
target_compile_definitions(yulemere PRIVATE
  YULEMERE_INSTALLED_PROGRAM_FOLDER="${YULEMERE_INSTALLED_PROGRAM_FOLDER}"
  YULEMERE_MANUAL_FROM_PROGRAM="${YULEMERE_MANUAL_FROM_PROGRAM}")
# The videos' encoder, a module in the program's own folder of libraries;
# the program finds it by the path from its own folder, wherever the tree is
# installed.
if(TARGET recorder_video)
  set(YULEMERE_VIDEO_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/yulemere)
  file(RELATIVE_PATH video_module_from_program ${YULEMERE_INSTALLED_PROGRAM_FOLDER}
       ${CMAKE_INSTALL_FULL_LIBDIR}/yulemere/yulemere-video.so)
  target_compile_definitions(recorder PRIVATE
    YULEMERE_VIDEO_MODULE_FROM_PROGRAM="${video_module_from_program}")
  add_dependencies(yulemere recorder_video)
  install(TARGETS recorder_video LIBRARY DESTINATION ${YULEMERE_VIDEO_MODULE_DIR})
endif()

# XScreenSaver and mate-screensaver run hacks only from their folder of
# hacks (XScreenSaver puts it ahead of PATH; MATE runs nothing from
# elsewhere): the program is linked in there.
set(YULEMERE_HACK_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver CACHE STRING
    "XScreenSaver's folder of hacks, where a link to the program goes")
cmake_path(ABSOLUTE_PATH YULEMERE_HACK_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE YULEMERE_HACK_FOLDER)
set(YULEMERE_HACK_PROGRAM ${YULEMERE_HACK_FOLDER}/yulemere)
file(RELATIVE_PATH hack_link_target ${YULEMERE_HACK_FOLDER}
     ${YULEMERE_INSTALLED_PROGRAM_FOLDER}/yulemere)
set(YULEMERE_HACK_LINK ${CMAKE_BINARY_DIR}/hack/yulemere)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/hack)
file(CREATE_LINK ${hack_link_target} ${YULEMERE_HACK_LINK} SYMBOLIC)

# The release's date in the AppStream metadata: the date of the newest
# entry in debian/changelog ("Sat, 26 Dec 2026 ...").
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog release_line REGEX "^ -- " LIMIT_COUNT 1)
if(NOT release_line MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "debian/changelog: no date in '${release_line}'")
endif()
set(release_day ${CMAKE_MATCH_1})
set(release_year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} release_month)
math(EXPR release_month "${release_month} + 1")
string(LENGTH "${release_day}" day_digits)
if(day_digits EQUAL 1)
  set(release_day 0${release_day})
endif()
if(release_month LESS 10)
  set(release_month 0${release_month})
endif()
set(YULEMERE_RELEASE_DATE ${release_year}-${release_month}-${release_day})

set(YULEMERE_MANUAL ${CMAKE_BINARY_DIR}/yulemere.6)
set(YULEMERE_XSCREENSAVER_CONFIG ${CMAKE_BINARY_DIR}/yulemere.xml)
set(YULEMERE_SCREENSAVER_THEME ${CMAKE_BINARY_DIR}/screensavers/yulemere.desktop)
set(YULEMERE_METAINFO ${CMAKE_BINARY_DIR}/${YULEMERE_APPSTREAM_ID}.metainfo.xml)

# The manual's list of the settings and XScreenSaver's controls for them are
# written from the settings table at build time, into the rest of each page.
add_executable(describe_settings tools/describe_settings/describe_settings.cpp)
yulemere_layer_links(tools/describe_settings describe_settings_links)
target_link_libraries(describe_settings PRIVATE ${describe_settings_links})
configure_file(${CMAKE_SOURCE_DIR}/data/yulemere.6.in ${CMAKE_BINARY_DIR}/yulemere.6.configured
               @ONLY)
add_custom_command(
  OUTPUT ${YULEMERE_MANUAL}
  COMMAND describe_settings manual ${CMAKE_BINARY_DIR}/yulemere.6.configured ${YULEMERE_MANUAL}
  DEPENDS describe_settings ${CMAKE_BINARY_DIR}/yulemere.6.configured)
add_custom_command(
  OUTPUT ${YULEMERE_XSCREENSAVER_CONFIG}
  COMMAND describe_settings xscreensaver ${CMAKE_SOURCE_DIR}/data/yulemere.xml.in
          ${YULEMERE_XSCREENSAVER_CONFIG}
  DEPENDS describe_settings ${CMAKE_SOURCE_DIR}/data/yulemere.xml.in)
add_custom_target(settings_pages ALL DEPENDS ${YULEMERE_MANUAL} ${YULEMERE_XSCREENSAVER_CONFIG})
set(YULEMERE_METAINFO_HOMEPAGE "")
if(YULEMERE_HOMEPAGE_URL)
  configure_file(${CMAKE_SOURCE_DIR}/data/yulemere.metainfo-homepage.xml.in
                 ${CMAKE_BINARY_DIR}/metainfo-homepage.xml @ONLY)
  file(READ ${CMAKE_BINARY_DIR}/metainfo-homepage.xml YULEMERE_METAINFO_HOMEPAGE)
endif()
configure_file(${CMAKE_SOURCE_DIR}/data/yulemere.metainfo.xml.in ${YULEMERE_METAINFO} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/yulemere-screensaver.desktop.in
               ${YULEMERE_SCREENSAVER_THEME} @ONLY)

install(TARGETS yulemere RUNTIME DESTINATION ${YULEMERE_INSTALL_BINDIR})
install(FILES ${YULEMERE_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/yulemere.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/yulemere.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${YULEMERE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${YULEMERE_XSCREENSAVER_CONFIG} DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${YULEMERE_HACK_LINK} DESTINATION ${YULEMERE_HACK_DIR})
install(FILES ${YULEMERE_SCREENSAVER_THEME}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
install(FILES LICENSE README.md NEWS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
