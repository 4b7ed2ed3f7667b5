# The front door: `make run` plays cardbattle, `make story` plays storyscene, `make test` tests.
JOBS ?= $(shell nproc)
RUN_BUILD := build
TEST_BUILD := build/test
PLAY := play

.PHONY: deps build build-test assets run story test clean

deps:
	@bash scripts/install-deps

build: deps
	@cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(RUN_BUILD) -j $(JOBS)

build-test: deps
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIT_ASSERTS=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)

assets: build
	@bash scripts/prepare-play $(RUN_BUILD) $(PLAY)

run: assets
	cd $(PLAY) && ../$(RUN_BUILD)/bin/cardbattle

story: assets
	cd $(PLAY) && ../$(RUN_BUILD)/bin/storyscene

test: build-test
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

clean:
	rm -rf $(RUN_BUILD)
