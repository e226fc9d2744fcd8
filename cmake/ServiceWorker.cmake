# Writes the site's service worker from its template: the list of the site's
# files and a version made from their content, so that any change to the
# site makes a new worker.
#   cmake -DSITE=dir -DTEMPLATE=file -DOUTPUT=name -P ServiceWorker.cmake
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names ${OUTPUT})
list(SORT names)
set(listing "")
set(quoted "")
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND listing "${name} ${hash}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
list(JOIN quoted ", " SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/${OUTPUT} @ONLY)
