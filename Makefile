# Entry points for a fresh Debian 12 machine: `make test` and `make run` install what is missing,
# build and then test or start Tarnel.

JOBS        ?= $(shell nproc)
BUILD       ?= build
SUDO        := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES    := $(shell grep -v '^\#' .ci/packages.txt)
FUZZ_SECONDS ?= 60
SNAPSHOTS   ?= $(BUILD)/snapshots

# Both flavours keep line tables only (-g1): sanitizer reports and backtraces still name functions,
# files and lines, and the builds take a quarter less time than with full debug information.
CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
RELEASE_FLAGS := -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
DEBUG_FLAGS   := -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_C_FLAGS_DEBUG="-g1"

.PHONY: all deps build build-asan test test-release test-asan fuzz run clean format snapshots

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing: $$missing"; \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

$(BUILD)/release/build.ninja: | deps
	cmake -S . -B $(BUILD)/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(RELEASE_FLAGS)

$(BUILD)/asan/build.ninja: | deps
	cmake -S . -B $(BUILD)/asan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DTARNEL_SANITIZE=ON $(DEBUG_FLAGS)

build: deps $(BUILD)/release/build.ninja
	cmake --build $(BUILD)/release -j $(JOBS)

build-asan: deps $(BUILD)/asan/build.ninja
	cmake --build $(BUILD)/asan -j $(JOBS)

test-release: build
	ctest --test-dir $(BUILD)/release --output-on-failure -j $(JOBS) --no-tests=error

# intercept_tls_get_addr=0 for the programs the tests start (the application, the helper): g++ 12's
# sanitizer runtime misreads the bounds of a thread's dynamic TLS now and then, and its leak checker
# then dies at exit; the test programs set it themselves (Tests/Support/TestMain.cpp).
test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --test-dir $(BUILD)/asan --output-on-failure -j $(JOBS) --no-tests=error

fuzz: deps
	CC=clang-16 CXX=clang++-16 cmake -S fuzz -B $(BUILD)/fuzz $(CMAKE_COMMON)
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) BUILD_DIR=$(BUILD)/fuzz bash fuzz/run.sh

test: test-release test-asan fuzz

run: build
	exec $(BUILD)/release/App/tarnel

# Renders every gallery scene (App/Snapshot/Scenes) to $(SNAPSHOTS)/<scene>.png.
snapshots: build
	$(BUILD)/release/App/Snapshot/tarnel-snapshot --scenes App/Snapshot/Scenes --output-dir $(SNAPSHOTS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
