# What the MinGW build ships for linking against DIzevIzi.dll:
# - DIzevIzi.def: the exports the linker wrote, under a LIBRARY line naming
#   the DLL, for toolchains that make their own import library
#   (lib /def:DIzevIzi.def /machine:x86 /out:DIzevIzi.lib).
# - DIzevIzi.lib: an import library in the short form MSVC's lib.exe writes,
#   made from that .def by llvm-dlltool. The import library GNU ld writes
#   holds small code objects without the SAFESEH mark, which MSVC's linker
#   refuses under its default /SAFESEH; the short form has no code (the
#   linker makes the stubs itself) and links with and without /SAFESEH. GNU
#   ld reads it too, so MinGW callers use the same file.
# MinGW's own export of every symbol is off: only the dllexport declarations
# count.
set(DIZEVIZI_LINKER_DEF ${PROJECT_BINARY_DIR}/DIzevIzi.exports.def)
set(DIZEVIZI_DEF ${PROJECT_BINARY_DIR}/bin/DIzevIzi.def)
target_link_options(DIzevIzi PRIVATE -Wl,--exclude-all-symbols -Wl,--output-def,${DIZEVIZI_LINKER_DEF})
add_custom_command(TARGET DIzevIzi POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DIN=${DIZEVIZI_LINKER_DEF} -DOUT=${DIZEVIZI_DEF}
          -DDLL=$<TARGET_FILE_NAME:DIzevIzi> -P ${PROJECT_SOURCE_DIR}/cmake/def_with_library.cmake
  VERBATIM)

find_program(DIZEVIZI_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 llvm-dlltool-15 llvm-dlltool-16)
if(DIZEVIZI_DLLTOOL)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(machine i386)
  else()
    set(machine i386:x86-64)
  endif()
  add_custom_command(TARGET DIzevIzi POST_BUILD
    COMMAND ${DIZEVIZI_DLLTOOL} -m ${machine} -d ${DIZEVIZI_DEF} -l $<TARGET_LINKER_FILE:DIzevIzi>
    VERBATIM)
else()
  message(WARNING "llvm-dlltool not found: DIzevIzi.lib is GNU ld's import library, which "
                  "MSVC links only with /SAFESEH:NO (or make one from DIzevIzi.def with lib.exe)")
endif()
