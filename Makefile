# Quick start: `make run` starts the app, `make test` runs every test.
# Both first install whatever Debian packages are missing.
JOBS ?= $(shell nproc)

.PHONY: all setup build run test test-release test-asan bench screenshots contact-sheet format clean

all: build

setup:
	@scripts/setup.sh

build: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/vanelle $(ARGS)

test: setup test-release test-asan

test-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset release -j $(JOBS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset asan -j $(JOBS)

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
