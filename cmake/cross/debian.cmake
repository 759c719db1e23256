# A cross build with one of Debian's cross compilers: the target's libraries are where Debian's
# cross packages put them, and its programs run under qemu-user (the tests, and the programs the
# tests start). Included by the machine's own toolchain file, which sets the two names below
# (make cross writes it from the Makefile's table of machines).
#   ZEZIRERE_CROSS_TRIPLE  the GNU triplet, prefix of the compiler's name
#   ZEZIRERE_CROSS_QEMU    the qemu-user program for the machine
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${ZEZIRERE_CROSS_TRIPLE})
set(CMAKE_C_COMPILER ${ZEZIRERE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZEZIRERE_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${ZEZIRERE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

# -L: the target's dynamic loader and libraries, as the cross packages install them.
find_program(ZEZIRERE_QEMU_PROGRAM ${ZEZIRERE_CROSS_QEMU})
if(ZEZIRERE_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEZIRERE_QEMU_PROGRAM} -L /usr/${ZEZIRERE_CROSS_TRIPLE})
endif()
