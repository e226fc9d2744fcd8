# The Windows build (tools/build-windows, cmake/windows-toolchain.cmake):
# yulemere.exe on the headless host and the native Windows host, a 64-bit
# program of Windows' GUI subsystem with a wide-character entry, linked
# statically. No SDL, no libpng, no tests: those are the Linux build's.
# The recorder without its encoders: Debian has neither giflib nor FFmpeg
# built for Windows, nor loads a module there (clip_writer_windows.cpp for
# clip_writer.cpp), and --record says that it records no format.
find_package(Threads REQUIRED)
yulemere_library(hosts/recorder EXCLUDE gif_clip.cpp video_clip.cpp clip_writer.cpp
  LINKS Threads::Threads)
yulemere_library(hosts/headless)
yulemere_library(hosts/windows)
# Windows' own libraries: drawing, the wave output and the timer's period,
# the settings dialog's sliders.
target_link_libraries(windows_host PUBLIC gdi32 winmm comctl32)
yulemere_library(launch EXCLUDE main.cpp web_main.cpp windows_main.cpp scr_main.cpp xscreensaver_list.cpp
  screensaver_run.cpp)
# Windows' own libraries: the shell's known folders.
target_link_libraries(launch PUBLIC shell32 ole32)

# The manifest: UTF-8 as the program's code page, so that the C runtime's
# narrow file calls take the program's UTF-8 paths.
# Its assembly version is the program's, from debian/changelog.
configure_file(${CMAKE_SOURCE_DIR}/data/windows/yulemere.manifest.in ${CMAKE_BINARY_DIR}/yulemere.manifest
  @ONLY)
set(YULEMERE_WINDOWS_RESOURCES ${CMAKE_BINARY_DIR}/yulemere.rc)
configure_file(${CMAKE_SOURCE_DIR}/data/windows/yulemere.rc.in ${YULEMERE_WINDOWS_RESOURCES} @ONLY)

add_executable(yulemere WIN32 launch/windows_main.cpp ${YULEMERE_WINDOWS_RESOURCES})
target_link_libraries(yulemere PRIVATE launch)
target_link_options(yulemere PRIVATE -municode)
set_target_properties(yulemere PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The screensaver: the same program behind Windows' screensaver arguments.
add_executable(yulemere_scr WIN32 launch/scr_main.cpp ${YULEMERE_WINDOWS_RESOURCES})
target_link_libraries(yulemere_scr PRIVATE launch)
target_link_options(yulemere_scr PRIVATE -municode)
set_target_properties(yulemere_scr PROPERTIES OUTPUT_NAME yulemere SUFFIX .scr
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The tests' stand-in for Windows' screensaver dialog (tests/windows/),
# built beside the programs and never installed.
add_executable(preview_parent WIN32 tests/windows/preview_parent.cpp)
target_link_libraries(preview_parent PRIVATE launch)
target_link_options(preview_parent PRIVATE -municode)
set_target_properties(preview_parent PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# The installer, yulemere-VERSION-setup.exe, made with NSIS (makensis) from
# the programs above; the version is debian/changelog's, as everywhere.
find_program(MAKENSIS makensis REQUIRED)
set(YULEMERE_INSTALLER ${CMAKE_BINARY_DIR}/yulemere-${PROJECT_VERSION}-setup.exe)
configure_file(${CMAKE_SOURCE_DIR}/data/windows/installer.nsi.in ${CMAKE_BINARY_DIR}/installer.nsi
               @ONLY)
add_custom_command(OUTPUT ${YULEMERE_INSTALLER}
  COMMAND ${MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/installer.nsi
  DEPENDS ${CMAKE_BINARY_DIR}/installer.nsi yulemere yulemere_scr ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/README.md
  VERBATIM)
add_custom_target(installer ALL DEPENDS ${YULEMERE_INSTALLER})
