# Convenience wrapper around CMake.
#   make demo   - release build, then compile the example network and show the index dump
#   make test   - sanitizer build, then every test through ctest
#   make bench  - release build, then the compile benchmarks
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR := build/test

.PHONY: all release demo test bench clean

all: release

release:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZEDUZUV_TESTS=OFF >/dev/null
	cmake --build $(RELEASE_DIR) -j $(JOBS)

demo: release
	./examples/run-demo.sh $(RELEASE_DIR)/zeduzuv

test:
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DZEDUZUV_SANITIZE=ON -DZEDUZUV_BENCH=OFF >/dev/null
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: release
	$(RELEASE_DIR)/bench/zeduzuv_bench $(RELEASE_DIR)/zeduzuv build/bench-data

clean:
	rm -rf build
