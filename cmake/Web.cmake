# The web build (emcmake cmake): the site in site/ of the build directory,
# index.html with yulemere.js and yulemere.wasm, on the web host. No SDL, no
# libpng, no tests: those are the native build's.
yulemere_library(hosts/web)
yulemere_library(launch EXCLUDE main.cpp host_options.cpp web_main.cpp)

set(YULEMERE_SITE ${CMAKE_BINARY_DIR}/site)
set(page_library ${CMAKE_SOURCE_DIR}/hosts/web/page_library.js)
add_executable(yulemere launch/web_main.cpp)
target_link_libraries(yulemere PRIVATE launch)
target_compile_definitions(yulemere PRIVATE YULEMERE_VERSION="${PROJECT_VERSION}")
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
