# Front door: `make play` and `make test` set up everything on a fresh Debian 12 machine.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all build play test bench deps test-deps clean

all: build

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

$(BUILD)/CMakeCache.txt:
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)

# The game alone, not the tests and benchmarks, before the first frame.
play: deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) --target zigzag -j $(JOBS)
	@./$(BUILD)/zigzag

test: test-deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: test-deps $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/run-bench $(BUILD)

clean:
	@rm -rf $(BUILD)
