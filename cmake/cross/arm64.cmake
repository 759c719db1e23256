# Debian arm64.
set(ZEZIRERE_CROSS_TRIPLE aarch64-linux-gnu)
set(ZEZIRERE_CROSS_QEMU qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
