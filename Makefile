# Convenience wrapper around CMake.
#   make demo          - release build of the program, then compile the example network and show the index dump
#   make test          - sanitizer build with warnings as errors, then every test through ctest
#   make test-release  - optimised build of everything with warnings as errors, then every test once
#   make bench         - release build, then the compile benchmarks
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR := build/test
RELEASE_TEST_DIR := build/release-test

.PHONY: all release demo test test-release bench clean

all: release

release:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_TESTS=OFF >/dev/null
	cmake --build $(RELEASE_DIR) -j $(JOBS)

demo:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_TESTS=OFF >/dev/null
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target zeduzuv
	./examples/run-demo.sh $(RELEASE_DIR)/zeduzuv

test:
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DZEDUZUV_SANITIZE=ON -DZEDUZUV_BENCH=OFF \
	  -DZEDUZUV_WERROR=ON >/dev/null
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

test-release:
	cmake -S . -B $(RELEASE_TEST_DIR) -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_WERROR=ON >/dev/null
	cmake --build $(RELEASE_TEST_DIR) -j $(JOBS)
	cd $(RELEASE_TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: release
	$(RELEASE_DIR)/bench/zeduzuv_bench $(RELEASE_DIR)/zeduzuv build/bench-data

clean:
	rm -rf build
