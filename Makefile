# The two commands of the README, and the pieces they are made of.
#   make demo   build everything and run the engine under Wine
#   make test   set up the machine, build both halves and run every test suite
BUILD       ?= build
NATIVE      := $(BUILD)/native
WIN         := $(BUILD)/win
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
# Several build trees may live side by side (BUILD=build-x); each has its own Wine prefix.
export TESSARON_WIN_BUILD := $(abspath $(WIN))
CONFIGURE   := -G Ninja -DTESSARON_CACHE_DIR=$(abspath $(BUILD))/cache $(CMAKE_FLAGS)

.PHONY: all bootstrap native win build test test-native test-win fuzz demo screenshots clean

all: build

bootstrap:
	@scripts/bootstrap.sh $(BUILD)

$(NATIVE)/build.ninja:
	cmake -S . -B $(NATIVE) $(CONFIGURE)

$(WIN)/build.ninja:
	cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake $(CONFIGURE)

native: $(NATIVE)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)

win: $(WIN)/build.ninja
	cmake --build $(WIN) -j $(JOBS)

build: native win

test-native: native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)

# Wine's helper processes are started once for the whole run and stopped after it, so
# each test starts warm instead of paying a cold Wine start. The Windows tests run one at a
# time: they share one display, its clipboard and the prefix's registry, and a screenshot or
# a clipboard check must not see another test's window.
# The Windows tests install the example product too, built here by the native builder.
test-win: win native
	@mkdir -p $(WIN)/test-data
	@$(NATIVE)/bin/tessaron-build examples/hello/project.toml -o $(WIN)/test-data/HelloSetup.exe \
	  --engine $(WIN)/bin/TessaronSetup.exe --quiet
	@scripts/wine-prefix.sh --start
	@status=0; scripts/with-display.sh ctest --test-dir $(WIN) --output-on-failure -j 1 || status=$$?; \
	  scripts/wine-prefix.sh --stop; exit $$status

# The fuzzer runs before the Windows suite so that a run ends with CTest's summary.
test: bootstrap
	@$(MAKE) --no-print-directory test-native
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=15
	@$(MAKE) --no-print-directory test-win

# The fuzzers (data block, Uninstall.DAT, project files), each from a corpus seeded by the
# writers, for FUZZ_SECONDS each.
FUZZ         := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
$(FUZZ)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DTESSARON_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

fuzz: $(FUZZ)/build.ninja
	cmake --build $(FUZZ) -j $(JOBS)
	@mkdir -p $(FUZZ)/corpus $(FUZZ)/seeds
	$(FUZZ)/tests/fuzz/tessaron-fuzz-seeds $(FUZZ)/seeds
	$(FUZZ)/tests/fuzz/tessaron-data-block-fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -rss_limit_mb=2048 -print_final_stats=1 $(FUZZ)/corpus $(FUZZ)/seeds
	@mkdir -p $(FUZZ)/uninstall-data-corpus $(FUZZ)/project-corpus
	$(FUZZ)/tests/fuzz/tessaron-uninstall-data-fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -rss_limit_mb=2048 -print_final_stats=1 $(FUZZ)/uninstall-data-corpus $(FUZZ)/seeds/uninstall-data
	$(FUZZ)/tests/fuzz/tessaron-project-fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -rss_limit_mb=2048 -print_final_stats=1 $(FUZZ)/project-corpus $(FUZZ)/seeds/project examples

# The pictures of docs/wizard.md, taken from the example product's installer in each page
# style under a private display (not part of make test).
screenshots: native $(WIN)/build.ninja
	cmake --build $(WIN) -j $(JOBS) --target TessaronSetup tessaron-wizard-tour
	@scripts/screenshots.sh $(NATIVE) $(WIN)

demo: bootstrap
	@$(MAKE) --no-print-directory build
	@scripts/demo.sh $(abspath $(BUILD))

clean:
	rm -rf $(NATIVE) $(WIN) $(FUZZ)

# The installer benchmark beside NSIS and MSI under Wine (never part of make test);
# QUICK=1 runs the 20 MB product in a few minutes. See docs/performance.md.
.PHONY: bench
bench: bootstrap
	@$(MAKE) --no-print-directory native win
	@bench/run.sh $(BUILD) $(if $(QUICK),--quick)
