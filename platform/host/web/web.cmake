# The browser build, configured with emcmake: the games and the platform layer
# as they are, the web host, the page and the installed set, all into web/.
# The native build gives the converted fonts and the installed set.
set(TRIQUEL_NATIVE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The native build the fonts and installed set come from")
set(WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(PAGE_SOURCE ${CMAKE_SOURCE_DIR}/platform/host/web)

# The platform layer ends the program with exceptions that its callers catch.
add_compile_options(-fexceptions)

include(${CMAKE_SOURCE_DIR}/program_parts.cmake)

add_executable(triquel platform/host/web_main.cpp)
target_link_libraries(triquel PRIVATE triquel_launcher triquel_host_web)
set_target_properties(triquel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_DIR} SUFFIX .js)
target_link_options(triquel PRIVATE
    -fexceptions
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432
    -sFORCE_FILESYSTEM -lidbfs.js
    --pre-js ${PAGE_SOURCE}/storage.js)
set_property(TARGET triquel APPEND PROPERTY LINK_DEPENDS ${PAGE_SOURCE}/storage.js)

# The page, and the installed set with the list of its files and time stamps.
set(PAGE_FILES index.html page.js page_comforts.js page.css touch.js keys_on_screen.js offline.js manifest.webmanifest)
set(PAGE_OUTPUTS)
foreach(file ${PAGE_FILES})
    add_custom_command(OUTPUT ${WEB_DIR}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${PAGE_SOURCE}/${file} ${WEB_DIR}/${file}
        DEPENDS ${PAGE_SOURCE}/${file})
    list(APPEND PAGE_OUTPUTS ${WEB_DIR}/${file})
endforeach()
add_custom_command(OUTPUT ${WEB_DIR}/game/files.txt
    COMMAND ${CMAKE_COMMAND} -DFROM=${TRIQUEL_NATIVE_BUILD}/installed-set -DTO=${WEB_DIR}/game
        -P ${PAGE_SOURCE}/copy_installed_set.cmake
    DEPENDS ${TRIQUEL_NATIVE_BUILD}/installed-set/.made ${PAGE_SOURCE}/copy_installed_set.cmake
    COMMENT "Copying the installed set into the page")
foreach(size 192 512)
    add_custom_command(OUTPUT ${WEB_DIR}/icon-${size}.png
        COMMAND ${CMAKE_COMMAND} -E copy ${TRIQUEL_NATIVE_BUILD}/page-icons/icon-${size}.png ${WEB_DIR}/icon-${size}.png
        DEPENDS ${TRIQUEL_NATIVE_BUILD}/page-icons/icon-${size}.png)
    list(APPEND PAGE_OUTPUTS ${WEB_DIR}/icon-${size}.png)
endforeach()

# The service worker, naming every file it keeps and a version made from their
# contents, so that any change of the page, the program or the set is a new version.
add_custom_command(OUTPUT ${WEB_DIR}/service_worker.js
    COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${WEB_DIR} -DTEMPLATE=${PAGE_SOURCE}/service_worker.js.in
        -P ${PAGE_SOURCE}/make_service_worker.cmake
    DEPENDS ${PAGE_OUTPUTS} ${WEB_DIR}/game/files.txt triquel ${PAGE_SOURCE}/service_worker.js.in
        ${PAGE_SOURCE}/make_service_worker.cmake
    COMMENT "Writing the page's service worker")
add_custom_target(web_page ALL DEPENDS ${PAGE_OUTPUTS} ${WEB_DIR}/game/files.txt ${WEB_DIR}/service_worker.js)
