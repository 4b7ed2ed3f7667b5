# The front door: `make run` plays cardbattle, `make story` plays storyscene, `make test` tests.
# A plain `make` builds what `make run` builds and names the commands.
.DEFAULT_GOAL := all
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
RUN_BUILD := build
TEST_BUILD := build/test
SAN_BUILD := build/sanitize
PLAY := play

# q,TEXT: TEXT as one shell word, whatever it holds (spaces, quotes, any letters): the checkout may
# sit in any folder, and CURDIR is its path.
q = '$(subst ','\'',$(1))'

.PHONY: all deps deps-test build build-test build-sanitize assets run story test test-sanitize-play test-sanitize test-docs soak fuzz bench clean

all: assets
	@echo "Built into $(RUN_BUILD)/bin. make run plays cardbattle, make story plays storyscene, make test runs the tests."

# Playing needs the build's packages; testing, benchmarking and fuzzing the tests' too. First, the
# folders this make writes: one that a `sudo make` left to root is named with the command that
# mends it, before Ninja stops on it without a word.
deps:
	@bash scripts/check-folders $(call q,$(RUN_BUILD)) $(call q,$(PLAY))
	@bash scripts/install-deps play
deps-test:
	@bash scripts/check-folders $(call q,$(RUN_BUILD)) $(call q,$(TEST_BUILD)) $(call q,$(SAN_BUILD))
	@bash scripts/install-deps test

# Configures only when the build folder's cache lacks an option; an up-to-date build prints nothing.
CMAKE_BUILD := bash scripts/cmake-build

# Playing builds the programs and the asset generator alone (CMake's target "programs"), and no
# test (BUILD_TESTING).
build: deps
	@$(CMAKE_BUILD) $(call q,$(RUN_BUILD)) $(JOBS) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF programs

# The test builds are optimised lightly: they are built on every run, and -O2 with full debug
# information doubles the time `make test` spends compiling.
build-test: deps-test
	@$(CMAKE_BUILD) $(call q,$(TEST_BUILD)) $(JOBS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1" \
	  -DKIT_ASSERTS=ON $(TEST_OPTIONS)

assets: build
	@bash scripts/prepare-play $(call q,$(RUN_BUILD)) $(call q,$(PLAY))

run: assets
	@cd $(call q,$(PLAY)) && $(call q,$(CURDIR)/$(RUN_BUILD)/bin/cardbattle)

story: assets
	@cd $(call q,$(PLAY)) && $(call q,$(CURDIR)/$(RUN_BUILD)/bin/storyscene)

# The test builds want their suites: without GoogleTest they stop at the configure, naming it.
TEST_OPTIONS := -DKIT_REQUIRE_GTEST=ON
SAN_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DKIT_ASSERTS=ON -DKIT_SANITIZE=ON \
  $(TEST_OPTIONS)
build-sanitize: deps-test
	@$(CMAKE_BUILD) $(call q,$(SAN_BUILD)) $(JOBS) $(SAN_OPTIONS)

# The suites, then the programs again under ASan and UBSan where outside input reaches them: the
# short soak, the random clicks, the faults and the whole game. `make test-sanitize` runs every
# suite under the sanitizers too (about ten minutes more on two cores). Leak reports are off:
# SDL's X11 and D-Bus layers keep allocations for the process's life.
SAN_ENV := ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
SAN_PLAY_TARGETS := cardbattle storyscene soak make_assets rename_crash
test: build-test
	cd $(call q,$(TEST_BUILD)) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-sanitize-play

test-sanitize-play: deps-test
	@$(CMAKE_BUILD) $(call q,$(SAN_BUILD)) $(JOBS) $(SAN_OPTIONS) $(SAN_PLAY_TARGETS)
	cd $(call q,$(SAN_BUILD)) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 900 \
	  -R '^(soak_short|e2e_random_clicks|e2e_faults|e2e_whole_game)$$'

test-sanitize: build-sanitize
	cd $(call q,$(SAN_BUILD)) && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 900

# The replays' reference logs (beside them in tests/replays), written anew from the test build, for
# a change that means to alter the game: it names the files that changed.
.PHONY: replay-references
replay-references: build-test
	@bash tests/e2e/replay_references.sh $(call q,$(CURDIR)/$(TEST_BUILD)/bin) $(call q,$(CURDIR)) --write

# Every command block of docs/ as `make test` runs them, and the slow ones too (make soak, make
# fuzz, make bench and their builds, each in a fresh copy of the checkout: twelve minutes on eight
# cores).
test-docs: build-test
	DOCS_SLOW=1 bash tests/e2e/docs_commands.sh $(call q,$(CURDIR)/$(TEST_BUILD)/bin) $(call q,$(CURDIR))

# The whole game under random input for 200,000 frames (eight seeds of 25,000 side by side),
# under ASan and UBSan, with the state checked after every frame.
SOAK_FRAMES ?= 25000
soak: build-sanitize
	@SOAK_REQUIRE_ALL_SCENES=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 bash tests/soak/run.sh $(call q,$(SAN_BUILD)/bin) $(SOAK_FRAMES) 1 2 3 4 5 6 7 8

# A minute each (FUZZ_SECONDS) of fuzzing the BMP decoder, the save loader, the replay reader and
# the sound loader (clang's libFuzzer, ASan, UBSan); any report fails it, leaks and UBSan's
# included. In the sound loader's run allocations over 1 GB fail, as they may on a small machine:
# SDL sizes buffers from a file's header (a WAV's declared data length, a rate of 1 Hz resampled
# to 44100) and must then refuse the file, where ASan would abort and libFuzzer stop at 2 GB. Its
# seeds, a short sound of most formats, are made afresh by sound_fuzz_seeds; one library leak is
# suppressed by its function's name (tests/fuzz/sound_fuzz_lsan.supp, read from here: make runs
# in the checkout, whatever its path). The name is seen only when an allocation's stack is
# unwound the slow way: the system's libraries have no frame pointers to unwind by.
FUZZ_ENV := UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
SOUND_FUZZ_ENV := $(FUZZ_ENV) ASAN_OPTIONS=max_allocation_size_mb=1024:allocator_may_return_null=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions=tests/fuzz/sound_fuzz_lsan.supp:print_suppressions=0
# The compiler by its full path, as CMake's cache keeps it, so an unchanged build is not configured again.
FUZZ_CXX = $(or $(shell command -v clang++ 2>/dev/null),clang++)
fuzz: deps-test
	@$(CMAKE_BUILD) build/fuzz $(JOBS) -DCMAKE_CXX_COMPILER=$(call q,$(FUZZ_CXX)) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKIT_SANITIZE=ON -DKIT_FUZZ=ON bmp_fuzz save_fuzz replay_fuzz sound_fuzz sound_fuzz_seeds
	mkdir -p build/fuzz/bmp-corpus build/fuzz/save-corpus build/fuzz/replay-corpus build/fuzz/sound-corpus build/fuzz/artifacts
	rm -rf build/fuzz/sound-seeds && mkdir build/fuzz/sound-seeds && build/fuzz/bin/sound_fuzz_seeds build/fuzz/sound-seeds
	rm -rf build/fuzz/replay-seeds && mkdir build/fuzz/replay-seeds && cp tests/replays/*.txt build/fuzz/replay-seeds/
	$(FUZZ_ENV) build/fuzz/bin/bmp_fuzz -artifact_prefix=build/fuzz/artifacts/ -max_total_time=$(FUZZ_SECONDS) -max_len=4096 build/fuzz/bmp-corpus tests/fuzz/seeds
	$(FUZZ_ENV) build/fuzz/bin/save_fuzz -artifact_prefix=build/fuzz/artifacts/ -max_total_time=$(FUZZ_SECONDS) -max_len=128 build/fuzz/save-corpus
	$(FUZZ_ENV) build/fuzz/bin/replay_fuzz -artifact_prefix=build/fuzz/artifacts/ -max_total_time=$(FUZZ_SECONDS) -max_len=2048 build/fuzz/replay-corpus build/fuzz/replay-seeds
	$(SOUND_FUZZ_ENV) build/fuzz/bin/sound_fuzz -artifact_prefix=build/fuzz/artifacts/ -max_total_time=$(FUZZ_SECONDS) -max_len=8192 build/fuzz/sound-corpus build/fuzz/sound-seeds tests/fuzz/sound-seeds

# The kit's benchmarks with the play build's flags, run on the generated assets in a folder of
# their own (the box tour may save there): one table of medians; then the peak memory of a replay,
# the time the assets take to generate, the time an up-to-date `make run` takes to the game, and a
# 10- and a 20-minute tune's start-up and memory beside the stand-in's (bench/sound_long_tunes.sh,
# about a minute). It shares the play build, and so its options.
BENCH_PLAY := $(RUN_BUILD)/bench-play
bench: deps-test
	@$(CMAKE_BUILD) $(call q,$(RUN_BUILD)) $(JOBS) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKIT_BENCH=ON \
	  kit_bench plain_sdl_start sound_long_tunes programs
	@rm -rf $(call q,$(BENCH_PLAY)) && bash scripts/prepare-play $(call q,$(RUN_BUILD)) $(call q,$(BENCH_PLAY))
	cd $(call q,$(BENCH_PLAY)) && KIT_BENCH_SOURCE=$(call q,$(CURDIR)) KIT_BENCH_GAME=$(call q,$(CURDIR)/$(RUN_BUILD)/bin/cardbattle) \
	  ../bin/kit_bench $(BENCH_ARGS)
	@cd $(call q,$(BENCH_PLAY)) && rm -f hako.dat && KIT_HEADLESS=1 KIT_SEED=11 KIT_REPLAY=$(call q,$(CURDIR)/tests/replays/first_battle.txt) \
	  /usr/bin/time -f "peak memory, the first battle's replay (map, intro, battle): %M KiB" \
	  ../bin/cardbattle 2>&1 | grep '^peak memory'
	@rm -rf $(call q,$(BENCH_PLAY)/made) && /usr/bin/time -o $(call q,$(BENCH_PLAY)/made.time) \
	  -f "the assets' generation (make_assets): %U s of processor time, %e s in all" \
	  $(call q,$(RUN_BUILD)/bin/make_assets) $(call q,$(BENCH_PLAY)/made) >/dev/null && cat $(call q,$(BENCH_PLAY)/made.time)
	@rm -f $(call q,$(BENCH_PLAY)/run.time) && for i in 1 2 3; do \
	  KIT_HEADLESS=1 KIT_FRAMES=1 /usr/bin/time -a -o $(call q,$(BENCH_PLAY)/run.time) -f %e \
	    $(MAKE) --no-print-directory run PLAY=$(call q,$(BENCH_PLAY)) >/dev/null 2>&1 || exit 1; done && \
	  echo "an up-to-date make run, to the game's exit after one frame (headless): $$(sort -n $(call q,$(BENCH_PLAY)/run.time) | sed -n 2p) s, the median of three"
	@bash bench/sound_long_tunes.sh $(call q,$(RUN_BUILD)/bin) $(call q,$(BENCH_PLAY))

clean:
	rm -rf $(call q,$(RUN_BUILD))
