# A thin layer over CMake; README.md lists the targets.

# ON makes warnings errors and the sanitizer run compulsory. CI sets it; a user's newer compiler
# may well warn about something new.
STRICT ?= OFF

CTEST := ctest --output-on-failure -j $(shell nproc 2>/dev/null || echo 4)

.PHONY: all run test test-portability bench clean
# The targets share build/.
.NOTPARALLEL:

all:
	@tools/ensure-deps
	@tools/build build -DPSO_WERROR=$(STRICT) -DBUILD_TESTING=OFF

run: all
	@build/pso-classifier

test:
	@tools/ensure-deps test
	@tools/build build -DPSO_WERROR=$(STRICT) -DBUILD_TESTING=ON
	$(CTEST) --test-dir build
	@if [ $(STRICT) = ON ] || tools/can-sanitize; then \
	  tools/build build-sanitize -DPSO_WERROR=$(STRICT) -DPSO_SANITIZE=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo && $(CTEST) --test-dir build-sanitize; \
	else \
	  echo "skipped the run under ASan and UBSan: the compiler cannot link with them here"; \
	fi

test-portability:
	@tools/ensure-deps test portability
	@tools/test-portability

bench:
	@tools/ensure-deps bench
	@tools/build build-bench -DPSO_WERROR=$(STRICT) -DBUILD_TESTING=OFF -DPSO_BENCH=ON
	build-bench/bench/classifier_bench

clean:
	rm -rf build build-sanitize build-bench build-clang build-arm64
