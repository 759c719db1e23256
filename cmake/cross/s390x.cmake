# Debian s390x.
set(ZEZIRERE_CROSS_TRIPLE s390x-linux-gnu)
set(ZEZIRERE_CROSS_QEMU qemu-s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
