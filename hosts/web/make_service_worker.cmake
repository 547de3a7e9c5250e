# Writes WEB_DIR/service_worker.js from TEMPLATE: the list of the page's files
# (all of WEB_DIR but the worker itself), each with the SHA-256 of its content, and a
# version hashed from their contents.
file(GLOB_RECURSE files RELATIVE ${WEB_DIR} ${WEB_DIR}/*)
list(REMOVE_ITEM files service_worker.js)
list(SORT files)
file(SHA256 ${WEB_DIR}/index.html page)
set(list "[\"./\", \"${page}\"]")
set(sums "")
foreach(file ${files})
    file(SHA256 ${WEB_DIR}/${file} sum)
    string(APPEND sums "${file} ${sum}\n")
    string(APPEND list ",\n    [\"${file}\", \"${sum}\"]")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
set(PAGE_FILES ${list})
configure_file(${TEMPLATE} ${WEB_DIR}/service_worker.js @ONLY)
