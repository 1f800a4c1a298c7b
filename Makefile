# The two commands of the README: `make run` plays the game, `make test` builds and runs every test.
# Both install what they need first (scripts/install-deps is quiet when nothing is missing).

JOBS ?= $(shell nproc)
RUN_ARGS ?=

.PHONY: run test dev bench fuzz deps clean

deps:
	@scripts/install-deps

run: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target korvane
	@scripts/run-main-job $(RUN_ARGS)

test: deps
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci -j $(JOBS)
	@cd build/ci && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen \
		ctest --output-on-failure -j $(JOBS) --timeout 900
	@# The sanitizer build has no WebKitGTK (see cmake/Dependencies.cmake): the web view's and the
	@# file chooser's tests run in the optimised build, in a real X server of their own.
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target korvane test_game_discovery test_game_platform
	@xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset webkit

# Debug build with sanitizers, for day-to-day work.
dev: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@scripts/run-benchmarks

fuzz:
	@scripts/install-deps fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzzers

clean:
	rm -rf build
