# The two commands of the README: `make run` and `make test`. Both install the missing
# Debian packages first (scripts/bootstrap), then build with CMake.
JOBS ?= $(shell nproc)
INSTALL_ROOT ?= $(CURDIR)/Quorvel
EMPTY_ROOT ?= $(CURDIR)/Quorvel-empty

.PHONY: all bootstrap build run run-empty test test-release bench clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=OFF >/dev/null
	@cmake --build build/release -j$(JOBS)

# The first `make run` installs the sample company with its March computed; `make run-empty`
# starts an installation of its own that holds no company.
run: build
	@scripts/run build/release "$(INSTALL_ROOT)"

run-empty: build
	@test -d "$(EMPTY_ROOT)/2022" || build/release/src/quorvel-install --empty "$(EMPTY_ROOT)"
	@scripts/run build/release "$(EMPTY_ROOT)"

test: bootstrap
	@cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON -DQUORVEL_TESTS=ON >/dev/null
	@cmake --build build/test -j$(JOBS)
	@cd build/test && ctest --output-on-failure -j$(JOBS)

# The same tests against an optimised build without sanitizers: payroll amounts must round
# alike whatever the optimiser does. Kept apart from `make test` to hold its time.
test-release: bootstrap
	@cmake -S . -B build/test-release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=ON >/dev/null
	@cmake --build build/test-release -j$(JOBS)
	@cd build/test-release && ctest --output-on-failure -j$(JOBS)

bench: bootstrap
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=ON >/dev/null
	@cmake --build build/bench -j$(JOBS)

clean:
	rm -rf build
