# Kalvoren: `make run` and `make test` do all set-up on a fresh Debian machine.
# Every build made here treats compiler warnings as errors (KALVOREN_WERROR); a plain
# `cmake` build does not.
BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
BENCH_BUILD_DIR ?= build-release
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
JOBS ?= $(shell nproc)
# CI builds its clean clone as Release (-O3), so both optimisation levels stay warning-free.
BUILD_TYPE ?= RelWithDebInfo
# The Python package is built and tested for Debian's Python, which has pandas and pytest.
PYTHON ?= /usr/bin/python3
# The sources clang-format keeps in the repository's style.
FORMAT_DIRS = engine classification entry results platform app cli diagrams tests bench fuzz tools python
FORMAT_FILES = find $(FORMAT_DIRS) \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null

.PHONY: all deps configure build run test test-asan fuzz bench docs accuracy format format-check clean web test-web

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKALVOREN_WERROR=ON \
		-DPython3_EXECUTABLE=$(PYTHON) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build web
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-web

# The web page: emscripten builds the program's C++ into WebAssembly (C libraries from
# Debian's source packages, once), and the static site goes to $(WEB_DIR)/site.
WEB_DIR ?= build-web
web: deps
	@bash scripts/web-deps.sh $(WEB_DIR)
	@cmake -S . -B $(WEB_DIR)/module -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/web/cmake/Emscripten.cmake \
		-DKALVOREN_WEB_DEPS=$(abspath $(WEB_DIR))/deps/prefix -DCMAKE_BUILD_TYPE=Release \
		-DKALVOREN_BUILD_GUI=OFF -DKALVOREN_BUILD_TESTS=OFF -DKALVOREN_BUILD_BENCH=OFF -DKALVOREN_WERROR=ON >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR)/module -j $(JOBS)
	@bash scripts/web-site.sh $(WEB_DIR)

# The page in headless chromium, against the batch tool of $(BUILD_DIR) on the same files.
test-web: build web
	@cd web && KALVOREN_SITE=$(abspath $(WEB_DIR))/site KALVOREN_CALC=$(abspath $(BUILD_DIR))/cli/kalvoren-calc \
		node --test test/

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer; the first
# fault stops the test that hit it. Fontconfig, under the Qt tests, keeps a cache that the
# leak checker would report at exit; it is not the program's.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALVOREN_SANITIZE=ON -DKALVOREN_BUILD_BENCH=OFF -DKALVOREN_BUILD_PYTHON=OFF \
		-DKALVOREN_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	@printf 'leak:libfontconfig.so\n' > $(ASAN_BUILD_DIR)/lsan.supp
	@cd $(ASAN_BUILD_DIR) && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
		LSAN_OPTIONS=suppressions=$$(pwd)/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Every libFuzzer target for FUZZ_SECONDS seconds each (FUZZ_JOBS at once), from a copy of
# its seed corpus in fuzz/corpus; fails when any target finds something.
fuzz: deps
	@{ command -v clang++ >/dev/null 2>&1 && \
		ls "$$(clang++ -print-runtime-dir)"/libclang_rt.fuzzer-*.a >/dev/null 2>&1; } || \
		{ [ "$$(id -u)" -eq 0 ] && DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
		clang libclang-rt-dev >/dev/null; } || \
		{ echo "make fuzz needs clang and libFuzzer: sudo apt-get install -y clang libclang-rt-dev" >&2; exit 1; }
	@cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVOREN_FUZZ=ON -DKALVOREN_BUILD_GUI=OFF \
		-DKALVOREN_BUILD_TESTS=OFF -DKALVOREN_BUILD_BENCH=OFF -DKALVOREN_BUILD_PYTHON=OFF -DKALVOREN_WERROR=ON >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) --target kalvoren_fuzzers -j $(JOBS)
	@FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/fuzz.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

# The benchmarks measure what a release of the program is: a Release (-O3) build of the
# engine, the batch tool and the benchmarks, in a folder of its own.
bench: deps
	@cmake -S . -B $(BENCH_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVOREN_BUILD_GUI=OFF \
		-DKALVOREN_BUILD_TESTS=OFF -DKALVOREN_BUILD_BENCH=ON -DKALVOREN_WERROR=ON \
		-DPython3_EXECUTABLE=$(PYTHON) >/dev/null
	@cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)
	@bash scripts/bench.sh $(BENCH_BUILD_DIR)

# Rewrites the documentation's lists of result columns (docs/columns.md, the help guide's
# column tables and the README's list of names) from the result-column table, and the check
# table of docs/methods.md and the help guide from the checks' rules; a test fails while
# they differ.
docs: build
	@KALVOREN_UPDATE_DOCS=1 $(BUILD_DIR)/tests/classification/kalvoren_classification_tests \
		--gtest_filter='ResultColumnDocs.*:CheckRulesDocs.*' >/dev/null

# Runs every barometer and thermometer on the experiments in tests/data/experiments and
# writes docs/accuracy.md, the program's table classification/MeasuredAccuracy.h and the
# help guide's lines. The lines come from the table the program is built with, so the
# tool runs again after the rebuild; a test fails while any of the three is out of date.
ACCURACY = $(BUILD_DIR)/tools/accuracy/kalvoren-accuracy tests/data/experiments docs/accuracy.md \
	classification/MeasuredAccuracy.h docs/help/index.html tests/data/phases/labelled_phases.csv
accuracy: build
	@$(ACCURACY)
	@cmake --build $(BUILD_DIR) -j $(JOBS) >/dev/null
	@$(ACCURACY)

format:
	@$(FORMAT_FILES) | xargs -0 clang-format -i

# The same files, unchanged: fails and names every line that `make format` would change.
format-check: deps
	@$(FORMAT_FILES) | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR) $(BENCH_BUILD_DIR) $(WEB_DIR)
