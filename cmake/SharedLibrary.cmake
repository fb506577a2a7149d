# The shared library DIzevIzi: the whole core, exporting only the HXEXT_*
# functions under their plain names.
add_library(DIzevIzi SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(DIzevIzi PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,dizevizi_core>" duved vantor osclock)
target_include_directories(DIzevIzi PUBLIC ${PROJECT_SOURCE_DIR}/include)
set_target_properties(DIzevIzi PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(NOT WIN32)
  target_link_options(DIzevIzi PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/DIzevIzi.map -Wl,--no-undefined)
  set_property(TARGET DIzevIzi APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/DIzevIzi.map)
endif()
