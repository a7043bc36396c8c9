# make test   installs what is missing, builds and runs every test
# make run    installs what is missing, builds and starts the program (ARGS=...)
# make bench  builds and runs the benchmarks
# make sanitize / make tsan  the tests under Address+UB or Thread Sanitizer
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps configure build test bench run clean sanitize tsan

all: build

deps:
	bash scripts/deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@if [ -x $(BUILD)/bin/zv_bench ]; then $(BUILD)/bin/zv_bench; else echo "no benchmarks built"; fi

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target zevarinthal
	$(BUILD)/bin/zevarinthal $(ARGS)

# Sanitizer builds keep line tables only and skip the benchmarks: full debug
# information made each of them some 20 GB.
SAN_FLAGS := -DZV_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"

# Every process's reports go into the build's sanitizer-logs; any there
# fails the run (after the tests, which may pass without reading them).
sanitize:
	@rm -rf build-asan/sanitizer-logs; mkdir -p build-asan/sanitizer-logs
	@status=0; \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ASAN_OPTIONS=log_path=$(CURDIR)/build-asan/sanitizer-logs/asan \
	  $(MAKE) test BUILD=build-asan CMAKE_FLAGS='-DZV_SANITIZE=ON $(SAN_FLAGS)' || status=1; \
	bash scripts/sanitizer-reports.sh build-asan/sanitizer-logs || status=1; exit $$status

# ThreadSanitizer cannot share a build with AddressSanitizer.
tsan:
	@rm -rf build-tsan/sanitizer-logs; mkdir -p build-tsan/sanitizer-logs
	@status=0; \
	TSAN_OPTIONS="suppressions=$(CURDIR)/tests/sanitize/tsan.supp halt_on_error=0 second_deadlock_stack=1 log_path=$(CURDIR)/build-tsan/sanitizer-logs/tsan" \
	  $(MAKE) test BUILD=build-tsan CMAKE_FLAGS='-DZV_TSAN=ON $(SAN_FLAGS)' || status=1; \
	bash scripts/sanitizer-reports.sh build-tsan/sanitizer-logs || status=1; exit $$status

clean:
	rm -rf $(BUILD) build-asan build-tsan
