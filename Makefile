# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: run test deps build test-build

deps:
	@scripts/install-deps

build: deps
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build $(GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

run: build
	@scripts/run-main

test-build: deps
	@[ -f build/test/CMakeCache.txt ] || cmake -S . -B build/test $(GEN) -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON -DPELMORA_WERROR=ON
	cmake --build build/test -j $(JOBS)

test: test-build
	cd build/test && ctest --output-on-failure -j $(JOBS)
