# make run   builds Driftpad.exe and starts it under Wine from a portable folder
# make test  builds the native, Windows and fuzz presets and runs every test
# Both install what is missing first (scripts/install-deps).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
PORTABLE := build/portable

.PHONY: all deps native win fuzz run test test-native test-win test-fuzz bench clean

all: native win

deps:
	@scripts/install-deps

native: deps
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

win: deps
	@cmake --preset win >/dev/null
	@cmake --build --preset win -j $(JOBS)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

# Only the program: a first start does not wait for the tests to build.
run: deps
	@cmake --preset win >/dev/null
	@cmake --build --preset win -j $(JOBS) --target Driftpad
	@mkdir -p $(PORTABLE)
	@cp build/win/Driftpad.exe $(PORTABLE)/
	@. scripts/wine-env && echo "Driftpad runs under Wine on display $$DISPLAY; it lives in the tray." && \
	  cd $(PORTABLE) && wine Driftpad.exe

test-native: native
	@ctest --preset native

test-win: win
	@ctest --preset win

test-fuzz: fuzz
	@ctest --preset fuzz

test: test-native test-win test-fuzz

# Timing runs use an optimised build without sanitizers; then the Windows paths under Wine.
bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@build/bench/bench/driftpad_bench
	@cmake --preset win >/dev/null
	@cmake --build --preset win -j $(JOBS) --target driftpad_bench_win
	@WINEPREFIX=$(CURDIR)/build/win/wineprefix tests/e2e/run-e2e build/win/bench/win/driftpad_bench_win.exe

clean:
	rm -rf build
