# Velmora: make run | make test | make bench | make fuzz | make install | make deb
BUILD    ?= build
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVM_WERROR=ON
# make install: where to (DESTDIR, when set, is put in front of every path, for staging)
PREFIX   ?= /usr/local

.PHONY: all deps configure build run test test-layers test-unit test-pages test-e2e bench fuzz install deb clean

all: build

deps:
	@scripts/deps.sh

configure:
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: deps build
	@scripts/run.sh $(BUILD)

test: deps build
	@$(MAKE) --no-print-directory test-layers test-unit test-pages test-e2e

test-layers:
	@scripts/check-layers.sh

test-unit:
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-pages:
	@if ls tests/pages/*.test.mjs >/dev/null 2>&1; then \
	  node --test --test-concurrency=4 tests/pages/; fi

test-e2e:
	@if [ -x tests/e2e/run.sh ]; then tests/e2e/run.sh $(BUILD); fi

# Under sudo nothing is built (build files owned by root would stop later builds): what `make build`
# made is installed.
install:
	@if [ -z "$${SUDO_USER:-}" ]; then $(MAKE) --no-print-directory build; \
	elif [ ! -x $(BUILD)/velmora ]; then echo "make install: run 'make build' first, then 'sudo make install'" >&2; exit 1; fi
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian package, in $(BUILD)/; its maintainer field is the build setting VM_PACKAGE_MAINTAINER.
deb: build
	@cd $(BUILD) && cpack -G DEB

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVM_BENCH=ON -DVM_TESTS=OFF \
	  -DVM_FONTS_CSS_ORIGIN=http://127.0.0.1:8731 -DVM_FONTS_FILE_ORIGIN=http://127.0.0.1:8731 >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/bench.sh $(BUILD)-bench

fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVM_FUZZ=ON -DVM_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)
	@tests/fuzz/run.sh $(BUILD)-fuzz

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
