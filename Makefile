# Two ways in: `make demo` runs the program on a bundled sample BBS, `make test` builds and runs
# every test under AddressSanitizer and UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
BUILD := build/release
TEST_BUILD := build/test
DEMO := build/demo
# The project's own builds treat every warning as an error; a plain or packaged build does not.
OWN := -DZEZIRERE_WERROR=ON

.PHONY: all demo test bench fuzz install deb format clean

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

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package, built the Debian way in a copy of the tree (dpkg-buildpackage writes into the
# parent directory); the package lands in build/, checked by lintian where it is installed.
DEB_TREE := build/deb
deb:
	@command -v dpkg-buildpackage >/dev/null || { echo "make deb needs: apt-get install" \
	  "build-essential debhelper cmake libgtest-dev tmux" >&2; exit 1; }
	rm -rf $(DEB_TREE) build/zezirere_*.deb build/zezirere-dbgsym_*.deb
	mkdir -p $(DEB_TREE)/zezirere
	tar -cf - --exclude=./build --exclude=./.git . | tar -xf - -C $(DEB_TREE)/zezirere
	cd $(DEB_TREE)/zezirere && dpkg-buildpackage -b -us -uc -J$(JOBS)
	mv $(DEB_TREE)/*.deb build/
	@if command -v lintian >/dev/null; then lintian --fail-on error build/zezirere_*.deb; fi
	@ls build/*.deb

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
