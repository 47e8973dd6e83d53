# A thin layer over CMake. `make run` builds and runs the program here;
# `make test` builds and runs every test, then again under ASan and UBSan.
JOBS := $(shell nproc 2>/dev/null || echo 4)

.PHONY: run test bench deps clean

deps:
	@tools/ensure-deps

run: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target pso-classifier
	./build/pso-classifier

test: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPSO_WERROR=ON
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPSO_WERROR=ON -DPSO_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

bench:
	@tools/ensure-deps bench
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPSO_BENCH=ON
	cmake --build build -j $(JOBS) --target classifier_bench
	./build/bench/classifier_bench

clean:
	rm -rf build build-sanitize
