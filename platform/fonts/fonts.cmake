# The fonts the program carries, generated from the font sources at build time.
if(EMSCRIPTEN)
    # The browser build takes the tables the native build converted.
    add_library(triquel_fonts STATIC ${CMAKE_CURRENT_LIST_DIR}/fonts.cpp ${CMAKE_CURRENT_LIST_DIR}/bitmap_text.cpp
        ${CMAKE_CURRENT_LIST_DIR}/stroke_text.cpp ${TRIQUEL_NATIVE_BUILD}/generated/fonts/font_data.cpp)
    target_include_directories(triquel_fonts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    return()
endif()
include(${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cmake)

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

# A sheet of every font at every size the screens use, for looking at them:
# `cmake --build build --target font_sheet && build/tools/font_sheet sheet.png`.
add_executable(font_sheet EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/fontgen/font_sheet.cpp)
set_target_properties(font_sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_include_directories(font_sheet PRIVATE ${CMAKE_SOURCE_DIR}/shared)
target_link_libraries(font_sheet PRIVATE triquel_fonts PNG::PNG)
