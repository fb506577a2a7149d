# Cross-build for 32-bit Windows with Debian's MinGW-w64 (posix thread model,
# which GoogleTest needs). Every module links the compiler's runtime as DLLs
# (libgcc_s_dw2-1, libstdc++-6, libwinpthread-1, shipped beside the library;
# see cmake/MinGWRuntime.cmake for why). Programs run under Wine through
# scripts/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(DIZEVIZI_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${DIZEVIZI_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DIZEVIZI_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DIZEVIZI_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DIZEVIZI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic instead of the x87 unit: doubles round as on every other
# target (x87 keeps 80-bit intermediates, which moves truncations such as
# microseconds to ticks by one).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
