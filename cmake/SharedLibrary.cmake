# The shared library DIzevIzi: the whole core, exporting only the HXEXT_*
# functions under their plain names.
add_library(DIzevIzi SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(DIzevIzi PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,dizevizi_core>" duved vantor osclock)
target_include_directories(DIzevIzi PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
set_target_properties(DIzevIzi PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
dizevizi_pin_cxx_runtime(DIzevIzi)
if(WIN32)
  # Exports come from the __declspec(dllexport) of the HXEXT_* declarations
  # only; the version resource carries the library version.
  configure_file(${PROJECT_SOURCE_DIR}/cmake/DIzevIzi.rc.in ${PROJECT_BINARY_DIR}/DIzevIzi.rc @ONLY)
  target_sources(DIzevIzi PRIVATE ${PROJECT_BINARY_DIR}/DIzevIzi.rc)
  set_target_properties(DIzevIzi PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
  if(MINGW)
    include(${PROJECT_SOURCE_DIR}/cmake/MinGWImportLibrary.cmake)
    dizevizi_mingw_import_library(DIzevIzi)
  endif()
else()
  target_link_options(DIzevIzi PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/DIzevIzi.map -Wl,--no-undefined)
  set_property(TARGET DIzevIzi APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/DIzevIzi.map)
endif()

if(NOT WIN32)
  # libDIzevIzi.so.1 -> libDIzevIzi.so.1.8.73.1: programs record the major
  # number only, so a later 1.y replaces the file without relinking them.
  set_target_properties(DIzevIzi PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endif()
