# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-x86-64-posix), for Qt, FreeType and Quorvel itself; used
# by tools/windows/build.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(quorvel_mingw x86_64-w64-mingw32)
# The posix thread model gives the full C++ threads library.
find_program(CMAKE_C_COMPILER NAMES ${quorvel_mingw}-gcc-posix ${quorvel_mingw}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${quorvel_mingw}-g++-posix ${quorvel_mingw}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${quorvel_mingw}-windres)

# Appended to, so that a build can add the folders of its own cross-built
# libraries (Qt, FreeType) with -DCMAKE_FIND_ROOT_PATH.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${quorvel_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config is the build machine's, and would hand out the build machine's
# libraries (fontconfig, say) with their /usr/include: it looks at MinGW-w64's
# own folder only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${quorvel_mingw}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# One self-contained .exe: the C++ runtime and winpthread linked in, so it
# runs without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
