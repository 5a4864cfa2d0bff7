# Velmora: make run | make test | make bench | make fuzz | make format | make install | make deb
BUILD    ?= build
RELEASE  ?= $(BUILD)-release
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVM_WERROR=ON -DVM_TEST_BUILD=ON
# make install: where to (DESTDIR, when set, is put in front of every path, for staging)
PREFIX   ?= /usr/local
# The sanitizer runs build only the core library and the unit tests, each in its own directory.
SAN_CMAKE = -DCMAKE_BUILD_TYPE=Debug -DVM_WERROR=ON -DVM_APP=OFF -DVM_TEST_BUILD=ON
ASAN_FLAGS = -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
TSAN_FLAGS = -O1 -fsanitize=thread -fno-omit-frame-pointer
CXX_SOURCES = git ls-files '*.cpp' '*.h' '*.c'
# Formatted by prettier and linted by eslint (both pinned in package.json): the pages and their tests
# (scripts, styles, documents), and every other script the project ships or runs, wherever it lies
# (the page side of the bridge, the pages of the end-to-end and GTK tests, the benchmarks' scripts).
PAGE_SOURCES = dist tests/pages
OTHER_SCRIPTS = git ls-files '*.js' '*.mjs' '*.cjs' ':!:dist/' ':!:tests/pages/'
# eslint also reads the scripts inside every web page of the tree (the benchmarks' anchor pages keep
# theirs inline).
HTML_PAGES = git ls-files '*.html'
# shellcheck (warning level, .shellcheckrc) reads every shell script: the *.sh files and the files
# whose first line names a shell.
SHELL_SCRIPTS = { git ls-files '*.sh'; git ls-files -z | \
  xargs -0 awk 'FNR == 1 && /^\#!.*[\/ ](ba|da)?sh$$/ { print FILENAME } { nextfile }'; } | sort -u

.PHONY: all deps deps-run configure build run test test-layers test-unit test-asan test-tsan test-pages test-e2e bench fuzz \
  format format-check release install deb clean

all: build

deps:
	@scripts/deps.sh

# Only what building and running the application need (no page test runner, no linters).
deps-run:
	@scripts/deps.sh run

configure:
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds only the application, not the tests.
run: deps-run configure
	@cmake --build $(BUILD) -j $(JOBS) --target velmora
	@scripts/run.sh $(BUILD)

test: deps build
	@$(MAKE) --no-print-directory test-layers format-check test-unit test-asan test-tsan test-pages test-e2e

# The checks of what the compiler made of src/ (includes, outside libraries, threads): steps of every
# build (cmake/include-checks.cmake, link-seams.cmake, thread-owners.cmake); this runs only them.
test-layers: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vm_includes vm_seams vm_threads

# Every suite runs with a private HOME and XDG directories (tests/private-home.sh).
test-unit:
	@cd $(BUILD) && $(CURDIR)/tests/private-home.sh ctest --output-on-failure --no-tests=error -j $(JOBS)

test-asan:
	@cmake -S . -B $(BUILD)-asan -G Ninja $(SAN_CMAKE) -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(CURDIR)/tests/private-home.sh ctest --output-on-failure --no-tests=error -j $(JOBS)

test-tsan:
	@cmake -S . -B $(BUILD)-tsan -G Ninja $(SAN_CMAKE) -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" >/dev/null
	@cmake --build $(BUILD)-tsan -j $(JOBS)
	@cd $(BUILD)-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  $(CURDIR)/tests/private-home.sh ctest --output-on-failure --no-tests=error -j $(JOBS)

test-pages:
	@tests/private-home.sh node --test --test-concurrency=4 tests/pages/

test-e2e:
	@tests/private-home.sh tests/e2e/run.sh $(BUILD)

# Under sudo nothing is built (build files owned by root would stop later builds): what `make build`
# made is installed.
# What is installed and packaged comes from a release build of its own: the test build in $(BUILD)
# reads some build settings from the environment, a release build never does.
release:
	@cmake -S . -B '$(RELEASE)' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVM_WERROR=ON -DVM_TESTS=OFF \
	  -DVM_TEST_BUILD=OFF >/dev/null
	@cmake --build '$(RELEASE)' -j $(JOBS)

# PREFIX and RELEASE are quoted: an install under a path with blanks works.
install:
	@if [ -z "$${SUDO_USER:-}" ]; then $(MAKE) --no-print-directory release; \
	elif [ ! -x '$(RELEASE)/velmora' ]; then echo "make install: run 'make release' first, then 'sudo make install'" >&2; exit 1; fi
	@cmake --install '$(RELEASE)' --prefix '$(PREFIX)' --strip

# The Debian package, in $(RELEASE)/; its maintainer field is the build setting VM_PACKAGE_MAINTAINER.
deb: release
	@cd '$(RELEASE)' && cpack -G DEB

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

format: deps
	@$(CXX_SOURCES) | xargs clang-format -i
	@npx --no-install prettier --log-level warn --write $(PAGE_SOURCES) $$($(OTHER_SCRIPTS))

format-check:
	@$(CXX_SOURCES) | xargs clang-format --dry-run --Werror
	@npx --no-install prettier --log-level warn --check $(PAGE_SOURCES) $$($(OTHER_SCRIPTS))
	@npx --no-install eslint --max-warnings 0 $(PAGE_SOURCES) $$($(OTHER_SCRIPTS)) $$($(HTML_PAGES))
	@shellcheck --severity=warning $$($(SHELL_SCRIPTS))

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-asan $(BUILD)-tsan $(RELEASE)
