# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model, which std::thread and Qt need). Used to build Qt for Windows
# and, chained behind Qt's own qt.toolchain.cmake, kx51 itself; see
# scripts/build-windows.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(KX51_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KX51_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KX51_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KX51_MINGW_TRIPLE}-windres)

# Libraries and headers only from the Windows side; programs (moc, rcc,
# lupdate, the host's Qt tools) from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KX51_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
