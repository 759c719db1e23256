# Two ways in: `make demo` runs the program on a sample BBS that make_sample_bbs generates,
# `make test` builds and runs every test under AddressSanitizer and UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
BUILD := build/release
TEST_BUILD := build/test
DEMO := build/demo
# The project's own builds treat every warning as an error; a plain or packaged build does not.
OWN := -DZEZIRERE_WERROR=ON

.PHONY: all demo test bench fuzz install deb cross cross-test cross-tools cross-check \
  cross-missing format clean

# The release build says one line; its output goes to a log, shown whole when the build fails.
BUILD_LOG := $(BUILD)/build.log
all:
	@echo "Building build/zezirere (release build in $(BUILD), its output in $(BUILD_LOG))"
	@mkdir -p $(BUILD)
	@{ cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZEZIRERE_TESTS=OFF $(OWN) && \
	  cmake --build $(BUILD) -j $(JOBS); } >$(BUILD_LOG) 2>&1 || \
	  { cat $(BUILD_LOG); echo "The build failed; its output is above and in $(BUILD_LOG)." >&2; \
	    exit 1; }
	@cp $(BUILD)/zezirere build/zezirere

demo: all
	@rm -rf $(DEMO)
	@echo "Running it on a sample BBS: $(BUILD)/make_sample_bbs $(DEMO)"
	@$(BUILD)/make_sample_bbs $(DEMO)
	@cd $(DEMO)/C/WC/ZEZIRERE && ZEZIRERE_DRIVE_C=../../../C $(CURDIR)/build/zezirere
	@echo "Files written in $(DEMO)/C/WC/ZEZIRERE:" && ls -l $(DEMO)/C/WC/ZEZIRERE

test:
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZEZIRERE_SANITIZE=ON \
	  -DZEZIRERE_TESTS=ON $(OWN) >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# RUNS=N and RUNS_HEAVY=N set the pairs of whole runs (bench/whole_runs.sh); its worst case
# needs 3 GB free in the temporary directory (TMPDIR) and is skipped, with a message, without.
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
# ARCH is a Debian architecture name. One row a machine: the Debian architecture, the GNU triplet
# (the cross compiler's prefix), the qemu-user program.
CROSS_TABLE := \
  arm64:aarch64-linux-gnu:qemu-aarch64 \
  armel:arm-linux-gnueabi:qemu-arm \
  armhf:arm-linux-gnueabihf:qemu-arm \
  i386:i686-linux-gnu:qemu-i386 \
  mips64el:mips64el-linux-gnuabi64:qemu-mips64el \
  mipsel:mipsel-linux-gnu:qemu-mipsel \
  powerpc:powerpc-linux-gnu:qemu-ppc \
  ppc64el:powerpc64le-linux-gnu:qemu-ppc64le \
  riscv64:riscv64-linux-gnu:qemu-riscv64 \
  s390x:s390x-linux-gnu:qemu-s390x
CROSS_ARCHS := $(foreach row,$(CROSS_TABLE),$(firstword $(subst :, ,$(row))))
CROSS_ROW = $(subst :, ,$(filter $(ARCH):%,$(CROSS_TABLE)))
TRIPLE = $(word 2,$(CROSS_ROW))
QEMU = $(word 3,$(CROSS_ROW))
CROSS_DIR = build/$(ARCH)
CROSS_FILE = -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/$(CROSS_DIR)/toolchain.cmake
# The machine's toolchain file: its row's names, then the part all machines share. Rewritten only
# when it changes, as CMake configures again whenever its toolchain file is newer.
CROSS_TOOLCHAIN = '\# Debian $(ARCH): written by make from its row of CROSS_TABLE.' \
  'set(ZEZIRERE_CROSS_TRIPLE $(TRIPLE))' 'set(ZEZIRERE_CROSS_QEMU $(QEMU))' \
  'include($(CURDIR)/cmake/cross/debian.cmake)'
# Stops with what is missing: a known ARCH, its cross compiler, for the tests qemu-user.
cross-tools:
	@case " $(CROSS_ARCHS) " in *" $(ARCH) "*) ;; *) echo "make $(MAKECMDGOALS) needs" \
	  "ARCH=A, A one of: $(CROSS_ARCHS)" >&2; exit 1;; esac
	@command -v $(TRIPLE)-g++ >/dev/null || { echo "make $(MAKECMDGOALS) ARCH=$(ARCH) needs" \
	  "the cross compiler: apt-get install g++-$(TRIPLE)" >&2; exit 1; }
	@mkdir -p $(CROSS_DIR)
	@printf '%s\n' $(CROSS_TOOLCHAIN) > $(CROSS_DIR)/toolchain.new
	@cmp -s $(CROSS_DIR)/toolchain.new $(CROSS_DIR)/toolchain.cmake || \
	  mv $(CROSS_DIR)/toolchain.new $(CROSS_DIR)/toolchain.cmake
	@rm -f $(CROSS_DIR)/toolchain.new

cross: cross-tools
	cmake -S . -B $(CROSS_DIR)/release $(CROSS_FILE) -DCMAKE_BUILD_TYPE=Release \
	  -DZEZIRERE_TESTS=OFF $(OWN) >/dev/null
	cmake --build $(CROSS_DIR)/release -j $(JOBS) --target zezirere
	cp $(CROSS_DIR)/release/zezirere $(CROSS_DIR)/zezirere

# Every machine of CROSS_TABLE built as make cross builds it, warnings as errors, each one's
# output kept in build/<arch>/cross-check.log. A line a machine says how it went and whether the
# program reads terminfo: CMake links libtinfo only where it finds the machine's own, which
# Debian 12 lacks for some machines. Goes on past a machine that fails, then fails.
cross-check:
	@failed=; for arch in $(CROSS_ARCHS); do \
	  log=build/$$arch/cross-check.log; mkdir -p build/$$arch; \
	  if ! $(MAKE) --no-print-directory cross ARCH=$$arch >$$log 2>&1; then \
	    cat $$log; echo "$$arch: FAILED"; failed="$$failed $$arch"; continue; fi; \
	  if readelf -d build/$$arch/zezirere | grep -q 'NEEDED.*libtinfo'; then \
	    echo "$$arch: built, reads terminfo"; \
	  else echo "$$arch: built, without terminfo (no libtinfo for $$arch)"; fi; \
	done; \
	test -z "$$failed" || { echo "make cross-check failed for:$$failed" >&2; exit 1; }

# The Debian packages of the cross compilers that CROSS_TABLE names and this machine lacks.
cross-missing:
	@for row in $(CROSS_TABLE); do triple=$$(echo $$row | cut -d: -f2); \
	  command -v $$triple-g++ >/dev/null || echo g++-$$triple; done

# GoogleTest built for ARCH from the source Debian's libgtest-dev ships, then the tests without
# the sanitizers (they do not run under qemu-user). Every program of the test build is linked
# statically: under Debian 12's qemu-user (7.2) on a recent kernel, a dynamically linked arm64,
# armhf or i386 program hangs or crashes when it starts a thread or forks.
GTEST_SOURCE := /usr/src/googletest
cross-test: cross-tools
	@command -v $(QEMU) >/dev/null || { echo "make cross-test ARCH=$(ARCH) needs" \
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
	  "build-essential debhelper cmake libncurses-dev libgtest-dev tmux lintian" >&2; exit 1; }
	rm -rf $(DEB_TREE) build/zezirere_*_$(DEB_ARCH).deb build/zezirere-dbgsym_*_$(DEB_ARCH).deb
	mkdir -p $(DEB_TREE)/zezirere
	tar -cf - --exclude=./build --exclude=./.git . | tar -xf - -C $(DEB_TREE)/zezirere
	cd $(DEB_TREE)/zezirere && dpkg-buildpackage -b -us -uc -J$(JOBS) $(DEB_CROSS)
	mv $(DEB_TREE)/*.deb build/
	@if command -v lintian >/dev/null; then \
	  if [ "$$(id -u)" = 0 ]; then echo "lintian warns of every run as root; its checks" \
	    "are the same (make deb as another user goes without the warning)"; fi; \
	  lintian --fail-on error,warning build/zezirere_*_$(DEB_ARCH).deb; fi
	@ls build/*_$(DEB_ARCH).deb

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
