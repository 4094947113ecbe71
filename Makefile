# Entry points of the project. `make test` is what CI runs.
JOBS ?= $(shell nproc)
BUILD_TEST ?= build/test
BUILD_BENCH ?= build/bench
BUILD_FUZZ ?= build/fuzz
BUILD_RUN ?= build/run
FUZZ_SECONDS ?= 60
# Seconds each fuzz target runs in `make test`: long enough to catch a crash on the seeds and
# their near neighbours, short enough for CI.
FUZZ_TEST_SECONDS ?= 3
# Compiler cache, when the machine has one: rebuilds after a clean checkout cost seconds.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
export CMAKE_C_COMPILER_LAUNCHER := $(CCACHE)
export CMAKE_CXX_COMPILER_LAUNCHER := $(CCACHE)
# The test programs share a precompiled header; the cache may keep what is built with it.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
endif

.PHONY: deps test build-test bench fuzz run gallery clean

deps:
	@bash scripts/install-deps.sh

# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer, whose libraries carry the
# fuzzer's coverage too: the test programs and the libFuzzer targets link the same objects. Runs
# each fuzz target briefly, then every test (CTest's summary is the last thing printed).
TEST_CONFIGURE = cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	-DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
	-DZK_SANITIZE=ON -DZK_BUILD_FUZZ=ON -DZK_BUILD_TESTS=ON
test: deps
	$(TEST_CONFIGURE)
	cmake --build $(BUILD_TEST) -j $(JOBS)
	BUILD_FUZZ=$(BUILD_TEST) FUZZ_PREBUILT=1 JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_TEST_SECONDS)
	xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir $(BUILD_TEST) --output-on-failure -j $(JOBS)

# The screen gallery: every screen of the sample game drawn on the headless platform into
# $(BUILD_TEST)/gallery/<screen>.png, and checked (the gallery test of the play tests).
gallery: deps
	$(TEST_CONFIGURE)
	cmake --build $(BUILD_TEST) -j $(JOBS) --target play_tests zimbrok_data
	GTEST_FILTER='GalleryTest.*' ctest --test-dir $(BUILD_TEST) -R '^play_tests_' --output-on-failure
	@echo "pictures in $(BUILD_TEST)/gallery/"

# Optimised build without sanitizers; runs the game on the built data root in a window.
run: deps
	cmake -S . -B $(BUILD_RUN) -DCMAKE_BUILD_TYPE=Release -DZK_BUILD_TESTS=OFF
	cmake --build $(BUILD_RUN) -j $(JOBS) --target zimbrok zimbrok_data
	ZIMBROK_DATA_DIR=$(abspath $(BUILD_RUN)) $(BUILD_RUN)/zimbrok

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS seconds.
fuzz: deps
	BUILD_FUZZ=$(BUILD_FUZZ) JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

# Optimised build of the benchmark programs; runs each one from the file system's root (they
# find their data from the build, not the working folder). Fails when any of them fails, after
# running the rest. BENCH_ARGS go to every program (such as --benchmark_filter=...).
bench: deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DZK_BUILD_TESTS=OFF -DZK_BUILD_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@failed=""; for b in $(abspath $(BUILD_BENCH))/bench/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; \
	  (cd / && "$$b" $(BENCH_ARGS)) || failed="$$failed $$(basename $$b)"; \
	done; \
	if [ -n "$$failed" ]; then echo "make bench: failed:$$failed"; exit 1; fi

clean:
	rm -rf build
