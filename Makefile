# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

# What `make run` builds: the program, the simulated receiver and the other tools, no tests. It
# then starts the demo (scripts/demo): the program against the simulated receiver.
PROGRAMS := pelmora pelmora_chart receiver-sim playback-feed sbas-dump

.PHONY: run test deps configure build programs test-build bench fuzz

deps:
	@scripts/install-deps

configure: deps
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build $(GEN) -DCMAKE_BUILD_TYPE=Release

# Everything, optimised in build/.
build: configure
	cmake --build build -j $(JOBS)

programs: configure
	cmake --build build --target $(PROGRAMS) -j $(JOBS)

run: programs
	@scripts/demo

test-build: deps
	@[ -f build/test/CMakeCache.txt ] || cmake -S . -B build/test $(GEN) -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON -DPELMORA_WERROR=ON
	cmake --build build/test -j $(JOBS)

test: test-build
	cd build/test && ctest --output-on-failure -j $(JOBS)

# Benchmarks, optimised in build/ (not part of `make test`).
bench: configure
	cmake --build build --target decode_bench cells_bench scatter_bench plot_bench iono_bench debug_bench text_pane_bench decode-throughput make-decode-stream -j $(JOBS)
	build/bin/decode_bench
	bench/decode-throughput-runs build/bin build/bench-streams
	build/bin/cells_bench
	build/bin/scatter_bench
	build/bin/plot_bench
	build/bin/iono_bench
	build/bin/debug_bench
	build/bin/text_pane_bench

# The decoder fuzz target (clang, its own build in build/fuzz) for FUZZ_SECONDS, FUZZ_JOBS compile
# jobs and fuzzing processes, libFuzzer seed FUZZ_SEED (0: a new one).
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 2
FUZZ_SEED ?= 0
fuzz: deps
	scripts/fuzz-run -j $(FUZZ_JOBS) -s $(FUZZ_SEED) $(FUZZ_SECONDS)
