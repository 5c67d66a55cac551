# make run    installs what is missing, builds, starts the window (or says how to use nomira-cli)
# make test   installs what is missing, builds, runs every test (release, then ASan+UBSan)
# make bench  builds the benchmarks and prints our figures beside the peers'
# make fuzz   runs every fuzz target for FUZZ_SECONDS each, then the window's monkey test as long
# make package builds the Debian package build/nomira_VERSION_ARCH.deb
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 180

.PHONY: all deps build run test test-release test-asan bench fuzz package clean

all: build

deps:
	@tools/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] || [ "$$QT_QPA_PLATFORM" = offscreen ]; then \
	  exec build/bin/nomira; \
	else \
	  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): the window cannot open."; \
	  echo "Use the terminal twin instead:  build/bin/nomira-cli   (or: build/bin/nomira-cli --help)"; \
	fi

test-release: build
	@QT_QPA_PLATFORM=offscreen ctest --preset release -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

test: test-release test-asan

bench: build
	@tools/install-deps --bench
	@bench/run-bench

fuzz:
	@tools/install-deps --fuzz
	@fuzz/run-fuzz $(FUZZ_SECONDS); status=$$?; fuzz/run-monkey $(FUZZ_SECONDS) || status=1; exit $$status

package:
	@tools/install-deps --package
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@cd build && cpack -G DEB

clean:
	rm -rf build build-debug build-asan build-fuzz
