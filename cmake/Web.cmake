# The web build (emcmake cmake): the site in site/ of the build directory,
# index.html with yulemere.js and yulemere.wasm, on the web host, with the
# web app manifest, the icons drawn from data/yulemere.svg (rsvg-convert,
# from librsvg2-bin) and the service worker that keeps the site for offline
# visits. No SDL, no libpng, no tests: those are the native build's.
yulemere_library(hosts/web)
yulemere_library(launch EXCLUDE main.cpp host_options.cpp program_start.cpp web_main.cpp
  windows_main.cpp scr_main.cpp)

set(YULEMERE_SITE ${CMAKE_BINARY_DIR}/site)
set(page_library ${CMAKE_SOURCE_DIR}/hosts/web/page_library.js)
add_executable(yulemere launch/web_main.cpp)
target_link_libraries(yulemere PRIVATE launch)
# The program's waits sleep through Asyncify, so that the browser runs
# between them; the page's file system is in memory, kept by the host.
target_link_options(yulemere PRIVATE
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=yulemere_wait_for_draw
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=16MB
  --js-library ${page_library})
set_target_properties(yulemere PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${YULEMERE_SITE}
  SUFFIX .js
  LINK_DEPENDS ${page_library})
configure_file(${CMAKE_SOURCE_DIR}/hosts/web/index.html ${YULEMERE_SITE}/index.html COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/hosts/web/manifest.webmanifest ${YULEMERE_SITE}/manifest.webmanifest
  COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/yulemere.svg ${YULEMERE_SITE}/yulemere.svg COPYONLY)

# The favicon, the home screen's icon on iOS and the manifest's two sizes.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(site_icons "")
foreach(size 32 180 192 512)
  set(icon ${YULEMERE_SITE}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${CMAKE_SOURCE_DIR}/data/yulemere.svg -o ${icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/yulemere.svg
    VERBATIM)
  list(APPEND site_icons ${icon})
endforeach()

# The service worker last, once every other file of the site stands. It is
# written again at every build (the version comes from the files as they
# are, not from what make thinks changed); an unchanged one keeps its time.
add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${YULEMERE_SITE}
    -DTEMPLATE=${CMAKE_SOURCE_DIR}/hosts/web/service_worker.js -DOUTPUT=service-worker.js
    -P ${CMAKE_SOURCE_DIR}/cmake/ServiceWorker.cmake
  DEPENDS ${site_icons}
  BYPRODUCTS ${YULEMERE_SITE}/service-worker.js
  VERBATIM)
add_dependencies(site yulemere)
