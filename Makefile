# `make run` and `make test` each set the machine up first (Debian packages,
# npm ci, the CMake build), skipping whatever is already there.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
NPM_PROJECTS := ui $(wildcard backend)

.PHONY: setup deps build run test bench clean

setup:
	@bash scripts/setup.sh

# npm ci only when the lock file is newer than the installed tree.
%/node_modules/.package-lock.json: %/package-lock.json
	cd $* && npm ci --no-audit --no-fund
	@touch $@

deps: setup $(addsuffix /node_modules/.package-lock.json,$(NPM_PROJECTS))

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Without a display: on Xvfb, inside a session bus that ends with the program.
run: build
	@exec bash scripts/run.sh $(BUILD_DIR)/bin/vantel

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD_DIR)
