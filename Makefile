# make run    installs what is missing, builds, starts the window (or says how to use nomira-cli)
# make test   installs what is missing, builds, runs every test (release, then ASan+UBSan,
#             window tests included); with CI set, warnings are errors; it installs
#             what the screen-reader test (label a11y) and the package test need too.
#             Each test executable is built and run in one tree only (tests/CMakeLists.txt
#             says which): the release tree builds the target nomira_checks_release and
#             runs the tests not labelled asan, the sanitizer tree the other way round
# make bench  builds the benchmarks and prints our figures beside the peers'
# make fuzz   runs every fuzz target for FUZZ_SECONDS each, then the window's monkey test as long
# make package builds the Debian packages nomira-cli and nomira in build-package/ with
#              Debian's hardening flags, and checks them (ctest -L package)
JOBS ?= $(shell nproc)
# The CI build (CI set, as CI services do) treats warnings as errors.
WERROR := $(if $(filter-out 0 false,$(CI)),ON,OFF)
FUZZ_SECONDS ?= 180

.PHONY: all deps build run test test-release test-asan bench fuzz package clean

all: build

deps:
	@tools/install-deps

build: deps
	@cmake --preset release -DNOMIRA_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] || [ "$$QT_QPA_PLATFORM" = offscreen ]; then \
	  exec build/bin/nomira; \
	else \
	  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): the window cannot open."; \
	  echo "Use the terminal twin instead:  build/bin/nomira-cli   (or: build/bin/nomira-cli --help)"; \
	fi

test-release: deps
	@tools/install-deps --a11y --package
	@cmake --preset release -DNOMIRA_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset release -j $(JOBS) --target nomira_checks_release
	@QT_QPA_PLATFORM=offscreen ctest --preset release -j $(JOBS) --label-exclude '^asan$$'

test-asan: deps
	@cmake --preset asan -DNOMIRA_WERROR=$(WERROR) -DNOMIRA_GUI=ON >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target nomira_checks_asan
	@QT_QPA_PLATFORM=offscreen ctest --preset asan -j $(JOBS) --label-exclude '^release$$'

test: test-release test-asan

# The peers are installed before the tree is configured, so the build finds them.
bench: deps
	@tools/install-deps --bench
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@bench/run-bench

fuzz:
	@tools/install-deps --fuzz
	@fuzz/run-fuzz $(FUZZ_SECONDS); status=$$?; fuzz/run-monkey $(FUZZ_SECONDS) || status=1; exit $$status

# Debian's build flags (hardening included) go into a tree of their own, so that the
# release tree that tests and benchmarks use keeps its flags.
package:
	@tools/install-deps --package
	@eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	  cmake --preset package -DNOMIRA_WERROR=$(WERROR) -DCMAKE_CXX_FLAGS="$$CPPFLAGS $$CXXFLAGS" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$LDFLAGS" >/dev/null
	@cmake --build --preset package -j $(JOBS)
	@cd build-package && cpack -G DEB
	@ctest --test-dir build-package -L package --output-on-failure

clean:
	rm -rf build build-debug build-asan build-fuzz build-package
