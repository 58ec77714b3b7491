# `make run` and `make test` do the whole set-up on a fresh Debian 12 machine;
# ./make.sh runs them where make itself is not installed yet.
BUILD      := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
RUN_DIR    := $(BUILD)/run
JOBS       := $(shell nproc)
FUZZ_SECONDS ?= 15
# Options for the benchmark binary, for example BENCH_ARGS=--benchmark_filter=Frame
BENCH_ARGS ?=
# The score server's host, for example SCORE_SERVER=scores.example.org; the build
# folder keeps it for later runs.
SCORE_SERVER ?=
# -noreset: Xvfb would otherwise reset itself whenever its last client leaves, and a
# window test starting at that moment could not connect.
XVFB       := xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"

.PHONY: all deps build data run test unit-tests asan-tests fuzz-tests bench soak clean

all: build

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		$(if $(SCORE_SERVER),-DHALVORNE_SCORE_SERVER_HOST=$(SCORE_SERVER))
	cmake --build $(BUILD) -j $(JOBS)

# The generated pictures, sounds and music, in the folder the game runs from.
data: build
	./scripts/make-run-folder.sh $(BUILD) $(RUN_DIR)

run: data
	cd $(RUN_DIR) && ../app/halvorne

test: data
	$(MAKE) unit-tests
	$(MAKE) asan-tests
	$(MAKE) fuzz-tests

unit-tests:
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS)

# Leak checking is off: fontconfig and the desktop libraries keep their caches
# for the life of the process.
asan-tests:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORNE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 ./scripts/make-run-folder.sh $(ASAN_BUILD) $(ASAN_BUILD)/run
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
		$(XVFB) ctest --output-on-failure -j $(JOBS)

fuzz-tests:
	./scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

# On an Xvfb of their own, from the run folder; a benchmark that reports an error
# fails the target.
bench: data
	$(XVFB) ./scripts/run-bench.sh $(BUILD) $(RUN_DIR) $(BENCH_ARGS)

# An hour of play (360,000 ticks) on the fake platform; `make test` plays five minutes.
soak: data
	HALVORNE_SOAK_TICKS=360000 $(BUILD)/tests/halvorne_tests --gtest_filter='Soak.*'

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
