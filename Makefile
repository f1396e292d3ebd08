# Two commands for a new user: `make run` and `make test`.
# Both first install whatever Debian packages are missing, then configure and build.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure run test test-asan fuzz bench package format clean

all: $(BUILD)/tingshu

deps:
	@scripts/setup-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

configure: deps $(BUILD)/CMakeCache.txt

# Always ask cmake: it knows what is out of date.
$(BUILD)/tingshu: configure FORCE
	@cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/tingshu
	@$(BUILD)/tingshu

test: $(BUILD)/tingshu
	@scripts/with-devices.sh ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) $(CTEST_ARGS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTINGSHU_SANITIZE=ON -DTINGSHU_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  scripts/with-devices.sh ctest --test-dir $(ASAN_BUILD) --output-on-failure --no-tests=error -j $(JOBS) -LE nosan $(CTEST_ARGS)

# The libFuzzer targets, built with clang, each run for FUZZ_SECONDS. New
# inputs it finds go to $(FUZZ_BUILD)/inputs, a failing one to $(FUZZ_BUILD);
# the seeds and the test texts start it.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTINGSHU_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/inputs $(FUZZ_BUILD)/inputs-mandarin $(FUZZ_BUILD)/inputs-books
	@$(FUZZ_BUILD)/tests/fuzz/fuzz_TextDecode -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/inputs tests/fuzz/seeds \
	  tests/corpus
	@$(FUZZ_BUILD)/tests/fuzz/fuzz_Transcriber -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/inputs-mandarin \
	  tests/fuzz/seeds-mandarin tests/corpus
	@$(FUZZ_BUILD)/tests/fuzz/fuzz_BookMarkup -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/inputs-books \
	  tests/fuzz/seeds-books

bench: $(BUILD)/tingshu
	@scripts/with-devices.sh cmake --build $(BUILD) --target bench

package: $(BUILD)/tingshu
	@cmake --build $(BUILD) --target package

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

FORCE:
