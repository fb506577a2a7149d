# What the MinGW build ships for linking against one of our DLLs (DIzevIzi.dll,
# dizevizi_sim.dll):
# - NAME.def: the exports the linker wrote, under a LIBRARY line naming
#   the DLL, for toolchains that make their own import library
#   (lib /def:DIzevIzi.def /machine:x86 /out:DIzevIzi.lib).
# - NAME.lib: an import library in the short form MSVC's lib.exe writes,
#   made from that .def by llvm-dlltool. The import library GNU ld writes
#   holds small code objects without the SAFESEH mark, which MSVC's linker
#   refuses under its default /SAFESEH; the short form has no code (the
#   linker makes the stubs itself) and links with and without /SAFESEH. GNU
#   ld reads it too, so MinGW callers use the same file.
# MinGW's own export of every symbol is off: only the dllexport declarations
# count. The .def files made are collected in the global property
# DIZEVIZI_DEFS, for installation.
find_program(DIZEVIZI_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 llvm-dlltool-15 llvm-dlltool-16)

function(dizevizi_mingw_import_library target)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(linker_def ${PROJECT_BINARY_DIR}/${name}.exports.def)
  set(def ${PROJECT_BINARY_DIR}/bin/${name}.def)
  set_property(GLOBAL APPEND PROPERTY DIZEVIZI_DEFS ${def})
  target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols -Wl,--output-def,${linker_def})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DIN=${linker_def} -DOUT=${def}
            -DDLL=$<TARGET_FILE_NAME:${target}> -P ${PROJECT_SOURCE_DIR}/cmake/def_with_library.cmake
    VERBATIM)
  if(DIZEVIZI_DLLTOOL)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(machine i386)
    else()
      set(machine i386:x86-64)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${DIZEVIZI_DLLTOOL} -m ${machine} -d ${def} -l $<TARGET_LINKER_FILE:${target}>
      VERBATIM)
  else()
    message(WARNING "llvm-dlltool not found: ${name}.lib is GNU ld's import library, which "
                    "MSVC links only with /SAFESEH:NO (or make one from ${name}.def with lib.exe)")
  endif()
endfunction()
