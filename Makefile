# Quorvane: `make run` and `make test` do all set-up on a fresh Debian machine.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

# Debian packages the build, the tests and the program need.
PACKAGES := g++ cmake ninja-build ccache qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev fonts-liberation2 poppler-utils
FUZZ_PACKAGES := clang

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build run test bench fuzz fuzz-deps clean

deps:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/quorvane

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# Every benchmark runs, also after one fails; the failed ones are named at the end.
BENCH_MIN_TIME ?= 0.5
bench: build
	@failed=""; for b in $(BUILD_DIR)/bench/*_bench; do echo "== $$b"; \
	  $$b --benchmark_min_time=$(BENCH_MIN_TIME) || failed="$$failed $$(basename $$b)"; done; \
	if [ -n "$$failed" ]; then echo "Benchmarks that failed:$$failed"; exit 1; fi; \
	echo "Every benchmark ran."

fuzz-deps:
	@missing=""; for p in $(FUZZ_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then $(SUDO) apt-get update && $(SUDO) apt-get install -y $$missing; fi

# libFuzzer targets for the file readers (clang); not part of `make test`.
# First the probe shows the address sanitizer watching the large blocks in
# this build. The FCS target starts from seeds written now by the tests' FCS
# writer, whose DATA of over two megabytes the reader cuts into runs itself;
# its inputs may grow to FUZZ_FCS_MAX_LEN bytes. libFuzzer's own limit (4096
# bytes, or a megabyte with seeds, larger seeds cut to it) would leave the
# reader's own cut into runs unreached. Its corpus starts afresh each time:
# it grows by files of megabytes (about a hundred megabytes a minute), and
# the seeds give back most of its coverage within seconds.
FUZZ_SECONDS ?= 120
FUZZ_FCS_MAX_LEN ?= 3145728
fuzz: deps fuzz-deps
	cmake -S . -B fuzz-build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQV_FUZZ=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
	cmake --build fuzz-build -j $(JOBS)
	cd fuzz-build && ctest --output-on-failure
	rm -rf fuzz-build/seeds-fcs fuzz-build/corpus-fcs
	./fuzz-build/fuzz_fcs_seeds fuzz-build/seeds-fcs
	mkdir -p fuzz-build/corpus-fcs fuzz-build/corpus-txt
	./fuzz-build/fuzz_fcs_reader -max_len=$(FUZZ_FCS_MAX_LEN) -max_total_time=$(FUZZ_SECONDS) \
	  fuzz-build/corpus-fcs fuzz-build/seeds-fcs
	./fuzz-build/fuzz_txt_reader -max_total_time=$(FUZZ_SECONDS) fuzz-build/corpus-txt

clean:
	rm -rf $(BUILD_DIR) fuzz-build
