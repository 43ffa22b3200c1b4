# The two commands of the README: `make run` builds and starts Zarvix, `make test` builds
# and runs every test. Both first install what they need (scripts/install-deps).
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 30

.PHONY: run install package build test test-asan test-tsan test-fuzz format-check bench deps clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVIX_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)

# Zarvix with its profile under build/run-config, so that a `make run` never changes the
# user's own settings. At the first run (no profile there yet) each drive that
# ZARVIX_DRIVE_A or ZARVIX_DRIVE_B does not set holds its demo diskette: A: a FAT diskette
# with a few files, B: a blank one (build/demo/, made at build time); later runs start with
# the drives as the last one left them.
RUN_CONFIG = $(CURDIR)/build/run-config
run: build
	@if [ -x build/zarvix ]; then \
	  set --; \
	  if [ ! -f "$(RUN_CONFIG)/zarvix/profile.ini" ]; then \
	    [ -n "$${ZARVIX_DRIVE_A+set}" ] || set -- "$$@" --drive-a="$(CURDIR)/build/demo/A.img"; \
	    [ -n "$${ZARVIX_DRIVE_B+set}" ] || set -- "$$@" --drive-b="$(CURDIR)/build/demo/B.img"; \
	  fi; \
	  XDG_CONFIG_HOME="$(RUN_CONFIG)" exec build/zarvix "$$@"; \
	else echo "Zarvix has no main window yet: the libraries are built, but there is no program to start."; fi

# The program, its message file, its desktop entry and its icon under PREFIX.
PREFIX ?= /usr/local
install: build
	cmake --install build --prefix "$(PREFIX)"

# The Debian package zarvix_VERSION_ARCH.deb in this folder, from a Release tree of its own
# (build-package) built with Debian's hardening flags. Its time stamps are those of the last
# commit, so that two builds of one commit give the same package.
package: deps
	@deb=$$(scripts/make-package build-package $(JOBS) $(CMAKE_FLAGS)) && cp "$$deb" . && ls zarvix_*.deb

test: deps format-check test-asan test-tsan test-fuzz

# The project's own C++ files against .clang-format; the files that stray are listed.
FORMAT_DIRS = engine display shell platform tools tests bench
format-check: deps
	@files=$$(find $(FORMAT_DIRS) -name '*.cpp' -o -name '*.h' | sort); \
	  out=$$(clang-format --style=file --dry-run -Werror $$files 2>&1); rc=$$?; \
	  bad=$$(echo "$$out" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*clang-format-violations.*/\1/p' | sort -u); \
	  if [ -n "$$bad" ]; then echo "format-check: not in the layout of .clang-format (clang-format -i fixes them):"; \
	    echo "$$bad" | sed 's/^/  /'; exit 1; fi; \
	  if [ $$rc -ne 0 ]; then echo "$$out" | tail -n 5; echo "format-check: clang-format failed"; exit 1; fi; \
	  echo "format-check: $$(echo "$$files" | wc -l) files in the layout of .clang-format"

# Every test, with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZARVIX_SANITIZE=address -DZARVIX_WERROR=ON -DZARVIX_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --no-tests=error -j $(JOBS)

# The tests of threaded code once more, under ThreadSanitizer.
test-tsan:
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DZARVIX_SANITIZE=thread -DZARVIX_WERROR=ON -DZARVIX_THREADED_TESTS_ONLY=ON -DZARVIX_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure --no-tests=ignore -j $(JOBS)

# The fuzz targets, built by clang, each run for a short while. Each starts from the inputs
# that once found a fault (tests/fuzz/regressions/<target>), so none of those comes back.
test-fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DZARVIX_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/tests/fuzz/*_fuzz; do \
	  [ -x "$$f" ] || continue; \
	  echo "fuzzing $$f for $(FUZZ_SECONDS) s"; \
	  mkdir -p build-fuzz/corpus/$$(basename $$f); \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 build-fuzz/corpus/$$(basename $$f) \
	    $$(ls -d tests/fuzz/regressions/$$(basename $$f) 2>/dev/null) 2>build-fuzz/$$(basename $$f).log \
	    || { tail -n 40 build-fuzz/$$(basename $$f).log; exit 1; }; \
	done

# The benchmarks, on a Release build of their own; each prints a "goal:" line per goal, and
# the run ends with the table of them all. A benchmark measures and never fails the run.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZARVIX_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-bench -j $(JOBS)
	@: >build-bench/bench.log
	@for b in build-bench/bench/*_bench; do \
	  [ -x "$$b" ] && "$$b" 2>&1 | tee -a build-bench/bench.log; \
	done; true
	@scripts/goal-table build-bench/bench.log

clean:
	rm -rf build build-asan build-tsan build-fuzz build-bench build-package zarvix_*.deb
