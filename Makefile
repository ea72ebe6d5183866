# Quick start: `make run` starts the app, `make test` runs every test.
# Both first install whatever Debian packages are missing.
JOBS ?= $(shell nproc)
# make fuzz: how long (seconds) and in how many processes.
FUZZ_TIME ?= 600
FUZZ_JOBS ?= $(shell n=$$(( $$(nproc) / 2 )); [ $$n -ge 1 ] || n=1; echo $$n)

.PHONY: all setup build run test test-release test-asan fuzz-build fuzz test-fuzz bench screenshots contact-sheet format clean

all: build

setup:
	@scripts/setup.sh

build: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/vanelle $(ARGS)

test: setup test-release test-asan test-fuzz

test-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset release -j $(JOBS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset asan -j $(JOBS)

fuzz-build: setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	fuzz/run.sh campaign $(FUZZ_TIME) $(FUZZ_JOBS)

test-fuzz: fuzz-build
	fuzz/run.sh test

bench: build
	@for b in build/release/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done

screenshots: build
	QT_QPA_PLATFORM=offscreen ./build/release/vanelle_screens build/screenshots

contact-sheet: build
	QT_QPA_PLATFORM=offscreen ./build/release/tools/assetgen/vanelle_assetgen --contact-sheet build/contact-sheet.png build/release/assets

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
