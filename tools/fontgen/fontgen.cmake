# The font converter, run at build time: console bitmap fonts and Hershey
# stroked fonts in, generated C++ tables out.
find_package(ZLIB REQUIRED)

set(TRIQUEL_CONSOLE_FONT_DIR /usr/share/consolefonts CACHE PATH "Console fonts (Debian console-setup-linux)")
set(TRIQUEL_HERSHEY_FONT_DIR /usr/share/hershey-fonts CACHE PATH "Hershey fonts (Debian hershey-fonts-data)")

set(FONTGEN_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(fontgen
    ${FONTGEN_DIR}/main.cpp
    ${FONTGEN_DIR}/psf_font.cpp
    ${FONTGEN_DIR}/bitmap_fonts.cpp
    ${FONTGEN_DIR}/hershey_font.cpp
    ${FONTGEN_DIR}/accented_glyphs.cpp
    ${FONTGEN_DIR}/emit_source.cpp
)
set_target_properties(fontgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_include_directories(fontgen PRIVATE ${FONTGEN_DIR} ${CMAKE_SOURCE_DIR}/shared)
target_link_libraries(fontgen PRIVATE ZLIB::ZLIB)

set(FONTGEN_INPUTS
    ${TRIQUEL_CONSOLE_FONT_DIR}/Uni2-VGA8.psf.gz
    ${TRIQUEL_CONSOLE_FONT_DIR}/Uni2-VGA16.psf.gz
    ${TRIQUEL_CONSOLE_FONT_DIR}/FullGreek-VGA8.psf.gz
    ${TRIQUEL_CONSOLE_FONT_DIR}/FullGreek-VGA16.psf.gz
    ${TRIQUEL_HERSHEY_FONT_DIR}/rowmant.jhf
    ${TRIQUEL_HERSHEY_FONT_DIR}/gothiceng.jhf
)
