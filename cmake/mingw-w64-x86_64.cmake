# Cross-building the command line for 64-bit Windows with Debian's MinGW-w64
# (posix thread model: std::thread and std::mutex need it). The programs are
# linked statically, so they need nothing beside them but Windows itself, and
# ctest runs the tests under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TABSCRIBE_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TABSCRIBE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TABSCRIBE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TABSCRIBE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TABSCRIBE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
