# Cross-building a native 64-bit Windows console program with MinGW-w64
# (Debian's g++-mingw-w64-x86-64-posix). The C and C++ runtimes are linked in
# statically, so the .exe needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEDUZUV_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${ZEDUZUV_MINGW_PREFIX}-g++-posix ${ZEDUZUV_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ZEDUZUV_MINGW_PREFIX}-gcc-posix ${ZEDUZUV_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${ZEDUZUV_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZEDUZUV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
