# Convenience wrapper around CMake.
#   make demo          - release build of the programs, then bring the example nodelist up to date with
#                        zeduzuv-apply, compile the example network, show the index dump and look a few
#                        systems up with zeduzuv-lookup
#   make test          - sanitizer build with warnings as errors, then every test through ctest
#   make test-release  - optimised build of everything with warnings as errors, then every test once
#   make bench         - release build, then the compile, apply and look-up benchmarks
#   make win32         - static Windows programs cross-built with MinGW-w64: build/win32/zeduzuv.exe, zeduzuv-lookup.exe,
#                        zeduzuv-apply.exe
#   make test-win32    - the Windows programs and every test cross-built, the tests run under Wine
#   make fuzz          - with clang: every fuzz target for FUZZ_SECONDS (default 60), findings in build/fuzz/findings
#   make install       - release build, then install under PREFIX (default /usr/local; DESTDIR is honoured)
#   make deb           - the Debian packages zeduzuv and libzeduzuv-dev, built with debhelper
#                        (dpkg-buildpackage -b -us -uc, from a copy of the tree in build/release/debian-build),
#                        copied into build/release
# Each target first installs the Debian packages it needs and lacks (scripts/install-deps, through
# sudo when not root; nothing runs when all are present). Plain cmake never installs anything.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR := build/test
RELEASE_TEST_DIR := build/release-test
WIN32_DIR := build/win32
WIN32_TEST_DIR := build/win32-test

FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60

PREFIX ?= /usr/local
.PHONY: all release demo test test-release win32 test-win32 bench fuzz install deb clean

all: release

release:
	scripts/install-deps build
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_TESTS=OFF >/dev/null
	cmake --build $(RELEASE_DIR) -j $(JOBS)

demo:
	scripts/install-deps build
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_TESTS=OFF >/dev/null
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target zeduzuv zeduzuv-apply zeduzuv-lookup
	./examples/run-demo.sh $(RELEASE_DIR)/zeduzuv $(RELEASE_DIR)/zeduzuv-apply

test:
	scripts/install-deps test
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DZEDUZUV_SANITIZE=ON -DZEDUZUV_BENCH=OFF \
	  -DZEDUZUV_WERROR=ON >/dev/null
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

test-release:
	scripts/install-deps test
	cmake -S . -B $(RELEASE_TEST_DIR) -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_WERROR=ON >/dev/null
	cmake --build $(RELEASE_TEST_DIR) -j $(JOBS)
	cd $(RELEASE_TEST_DIR) && ctest --output-on-failure -j $(JOBS)

win32:
	scripts/install-deps win32
	cmake -S . -B $(WIN32_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_TESTS=OFF -DZEDUZUV_BENCH=OFF >/dev/null
	cmake --build $(WIN32_DIR) -j $(JOBS)

test-win32:
	scripts/install-deps wine
	tests/wine/test-win32.sh $(WIN32_TEST_DIR) $(JOBS)

bench:
	$(MAKE) release
	$(RELEASE_DIR)/bench/zeduzuv_bench $(RELEASE_DIR)/zeduzuv build/bench-data
	$(RELEASE_DIR)/bench/zeduzuv_apply_bench $(RELEASE_DIR)/zeduzuv-apply \
	  ../shared/data/real/fidonet-1996-1997/nodelist.362 ../shared/data/nodediff/nodediff.003 build/bench-data/apply
	$(RELEASE_DIR)/bench/zeduzuv_lookup_bench $(RELEASE_DIR)/zeduzuv $(RELEASE_DIR)/zeduzuv-lookup \
	  build/bench-data ../shared/data/real/fidonet-1996-1997/nodelist.362
	$(RELEASE_DIR)/bench/zeduzuv_reach_bench $(RELEASE_DIR)/zeduzuv $(RELEASE_DIR)/zeduzuv-lookup \
	  build/bench-data/reach ../shared/data/real/fidonet-2025-z2daily/nodelist.006
	$(RELEASE_DIR)/bench/zeduzuv_html_bench $(RELEASE_DIR)/zeduzuv $(RELEASE_DIR)/zeduzuv-lookup \
	  build/bench-data/html ../shared/data/real/fidonet-2025-z2daily/nodelist.006 \
	  ../shared/data/real/fidonet-1996-1997/nodelist.362

fuzz:
	@command -v clang++ >/dev/null 2>&1 || { echo "make fuzz needs clang++ (apt-get install clang)"; exit 1; }
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZEDUZUV_FUZZ=ON -DZEDUZUV_TESTS=OFF -DZEDUZUV_BENCH=OFF >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@set -e; for target in $(FUZZ_DIR)/fuzz/*_fuzz; do \
	  name=$$(basename $$target _fuzz); \
	  mkdir -p $(FUZZ_DIR)/work/$$name $(FUZZ_DIR)/findings/$$name; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/$(FUZZ_DIR)/findings/$$name/ \
	    $(CURDIR)/$(FUZZ_DIR)/work/$$name $(CURDIR)/fuzz/corpus/$$name; \
	done

install: release
	cmake --install $(RELEASE_DIR) --prefix $(PREFIX)

deb:
	scripts/install-deps deb
	JOBS=$(JOBS) scripts/build-deb $(RELEASE_DIR)

clean:
	rm -rf build
