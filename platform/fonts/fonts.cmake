# Placeholder until the generated fonts land.
add_library(triquel_fonts STATIC ${CMAKE_CURRENT_LIST_DIR}/fonts_stub.cpp)
target_include_directories(triquel_fonts PUBLIC ${CMAKE_CURRENT_LIST_DIR})
