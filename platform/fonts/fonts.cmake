# The fonts the program carries, generated from the font sources at build time.
if(EMSCRIPTEN)
    # The browser build takes the tables the native build converted.
    add_library(triquel_fonts STATIC ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp ${CMAKE_CURRENT_LIST_DIR}/bitmap_text.cpp
        ${CMAKE_CURRENT_LIST_DIR}/stroke_text.cpp ${TRIQUEL_NATIVE_BUILD}/generated/fonts/font_data.cpp)
    target_include_directories(triquel_fonts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    return()
endif()

# Converted by tools/fontgen from these font files of Debian's packages.
set(TRIQUEL_CONSOLE_FONT_DIR /usr/share/consolefonts CACHE PATH "Console fonts (Debian console-setup-linux)")
set(TRIQUEL_HERSHEY_FONT_DIR /usr/share/hershey-fonts CACHE PATH "Hershey fonts (Debian hershey-fonts-data)")
set(FONTGEN_INPUTS
    ${TRIQUEL_CONSOLE_FONT_DIR}/Uni2-VGA8.psf.gz
    ${TRIQUEL_CONSOLE_FONT_DIR}/Uni2-VGA16.psf.gz
    ${TRIQUEL_CONSOLE_FONT_DIR}/FullGreek-VGA8.psf.gz
    ${TRIQUEL_CONSOLE_FONT_DIR}/FullGreek-VGA16.psf.gz
    ${TRIQUEL_CONSOLE_FONT_DIR}/Lat15-VGA8.psf.gz
    ${TRIQUEL_CONSOLE_FONT_DIR}/Lat15-VGA16.psf.gz
    ${TRIQUEL_HERSHEY_FONT_DIR}/rowmant.jhf
    ${TRIQUEL_HERSHEY_FONT_DIR}/gothiceng.jhf
)

set(FONT_DATA_SOURCE ${CMAKE_BINARY_DIR}/generated/fonts/font_data.cpp)
add_custom_command(
    OUTPUT ${FONT_DATA_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/fonts
    COMMAND fontgen ${FONT_DATA_SOURCE} ${TRIQUEL_CONSOLE_FONT_DIR} ${TRIQUEL_HERSHEY_FONT_DIR}
    DEPENDS fontgen ${FONTGEN_INPUTS}
    COMMENT "Converting the fonts")

add_library(triquel_fonts STATIC
    ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bitmap_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stroke_text.cpp
    ${FONT_DATA_SOURCE}
)
target_include_directories(triquel_fonts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
