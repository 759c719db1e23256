# Two ways in: `make demo` runs the program on a sample BBS that make_sample_bbs generates,
# `make test` builds and runs every test under AddressSanitizer and UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
BUILD := build/release
TEST_BUILD := build/test
DEMO := build/demo
# The project's own builds treat every warning as an error; a plain or packaged build does not.
OWN := -DZEZIRERE_WERROR=ON

.PHONY: all demo test bench fuzz install deb cross cross-test cross-tools format clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEZIRERE_TESTS=OFF $(OWN) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	mkdir -p build && cp $(BUILD)/zezirere build/zezirere

demo: all
	rm -rf $(DEMO)
	$(BUILD)/make_sample_bbs $(DEMO)
	cd $(DEMO)/C/WC/ZEZIRERE && ZEZIRERE_DRIVE_C=../../../C $(CURDIR)/build/zezirere
	@echo "Files written in $(DEMO)/C/WC/ZEZIRERE:" && ls -l $(DEMO)/C/WC/ZEZIRERE

test:
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZEZIRERE_SANITIZE=ON \
	  -DZEZIRERE_TESTS=ON $(OWN) >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEZIRERE_TESTS=OFF $(OWN) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target zezirere zezirere_bench
	$(BUILD)/bench/zezirere_bench
	bench/whole_runs.sh $(BUILD)

# Each fuzzer runs FUZZ_SECONDS on its corpus; new inputs it finds go to build/fuzz/found/.
FUZZ_SECONDS ?= 60
fuzz:
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZEZIRERE_FUZZ=ON -DZEZIRERE_TESTS=OFF $(OWN) >/dev/null
	cmake --build build/fuzz -j $(JOBS)
	for target in build/fuzz/fuzz/fuzz_*; do \
	  name=$${target##*/fuzz_}; mkdir -p build/fuzz/found/$$name; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    build/fuzz/found/$$name fuzz/corpus/$$name || exit 1; \
	done

# Other Debian machines, with Debian's cross compilers; the tests run under qemu-user.
# ARCH is a Debian architecture name.
CROSS_ARCHS := arm64 armhf i386 s390x
triple_arm64 := aarch64-linux-gnu
triple_armhf := arm-linux-gnueabihf
triple_i386 := i686-linux-gnu
triple_s390x := s390x-linux-gnu
qemu_arm64 := qemu-aarch64
qemu_armhf := qemu-arm
qemu_i386 := qemu-i386
qemu_s390x := qemu-s390x
TRIPLE = $(triple_$(ARCH))
CROSS_FILE = -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/cross/$(ARCH).cmake
CROSS_DIR = build/$(ARCH)

# Stops with what is missing: a known ARCH, its cross compiler, for the tests qemu-user.
cross-tools:
	@case " $(CROSS_ARCHS) " in *" $(ARCH) "*) ;; *) echo "make $(MAKECMDGOALS) needs" \
	  "ARCH=A, A one of: $(CROSS_ARCHS)" >&2; exit 1;; esac
	@command -v $(TRIPLE)-g++ >/dev/null || { echo "make $(MAKECMDGOALS) ARCH=$(ARCH) needs" \
	  "the cross compiler: apt-get install g++-$(TRIPLE)" >&2; exit 1; }

cross: cross-tools
	cmake -S . -B $(CROSS_DIR)/release $(CROSS_FILE) -DCMAKE_BUILD_TYPE=Release \
	  -DZEZIRERE_TESTS=OFF $(OWN) >/dev/null
	cmake --build $(CROSS_DIR)/release -j $(JOBS) --target zezirere
	cp $(CROSS_DIR)/release/zezirere $(CROSS_DIR)/zezirere

# GoogleTest built for ARCH from the source Debian's libgtest-dev ships, then the tests without
# the sanitizers (they do not run under qemu-user). Every program of the test build is linked
# statically: under Debian 12's qemu-user (7.2) on a recent kernel, a dynamically linked arm64,
# armhf or i386 program hangs or crashes when it starts a thread or forks.
GTEST_SOURCE := /usr/src/googletest
cross-test: cross-tools
	@command -v $(qemu_$(ARCH)) >/dev/null || { echo "make cross-test ARCH=$(ARCH) needs" \
	  "qemu-user: apt-get install qemu-user" >&2; exit 1; }
	@test -f $(GTEST_SOURCE)/CMakeLists.txt || { echo "make cross-test needs GoogleTest's" \
	  "source: apt-get install libgtest-dev" >&2; exit 1; }
	cmake -S $(GTEST_SOURCE) -B $(CROSS_DIR)/googletest $(CROSS_FILE) -DCMAKE_BUILD_TYPE=Release \
	  -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX=$(CURDIR)/$(CROSS_DIR)/gtest >/dev/null
	cmake --build $(CROSS_DIR)/googletest -j $(JOBS)
	cmake --install $(CROSS_DIR)/googletest >/dev/null
	cmake -S . -B $(CROSS_DIR)/test $(CROSS_FILE) -DCMAKE_BUILD_TYPE=Debug -DZEZIRERE_TESTS=ON \
	  -DGTest_DIR=$(CURDIR)/$(CROSS_DIR)/gtest/lib/cmake/GTest -DCMAKE_EXE_LINKER_FLAGS=-static \
	  $(OWN) >/dev/null
	cmake --build $(CROSS_DIR)/test -j $(JOBS)
	cd $(CROSS_DIR)/test && ctest --output-on-failure -j $(JOBS)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package, built the Debian way in a copy of the tree (dpkg-buildpackage writes into the
# parent directory); the package lands in build/, checked by lintian where it is installed. With
# ARCH, cross-built for that Debian architecture (debhelper's cross support; its tests are left
# to make cross-test).
DEB_TREE := build/deb
DEB_ARCH = $(if $(ARCH),$(ARCH),$(shell dpkg --print-architecture))
DEB_CROSS = $(if $(ARCH),--host-arch $(ARCH) -Pcross$(COMMA)nocheck)
COMMA := ,
deb: $(if $(ARCH),cross-tools)
	@command -v dpkg-buildpackage >/dev/null || { echo "make deb needs: apt-get install" \
	  "build-essential debhelper cmake libgtest-dev tmux" >&2; exit 1; }
	rm -rf $(DEB_TREE) build/zezirere_*_$(DEB_ARCH).deb build/zezirere-dbgsym_*_$(DEB_ARCH).deb
	mkdir -p $(DEB_TREE)/zezirere
	tar -cf - --exclude=./build --exclude=./.git . | tar -xf - -C $(DEB_TREE)/zezirere
	cd $(DEB_TREE)/zezirere && dpkg-buildpackage -b -us -uc -J$(JOBS) $(DEB_CROSS)
	mv $(DEB_TREE)/*.deb build/
	@if command -v lintian >/dev/null; then \
	  lintian --fail-on error,warning build/zezirere_*_$(DEB_ARCH).deb; fi
	@ls build/*_$(DEB_ARCH).deb

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
