# The two commands: `make run` and `make test`. Everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps configure clean install bench fuzz deb web web-run web-if-possible records-run

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Plays in the player's game directory, as the installed starter does:
# build/game/ belongs to the build and the tests.
run: build
	$(BUILD)/run/triquel

# The whole suite twice: under AddressSanitizer and UndefinedBehaviorSanitizer,
# then as players build it.
SANITIZE_BUILD ?= $(BUILD)-sanitize
export ASAN_OPTIONS ?= halt_on_error=1:detect_leaks=1:exitcode=99
export UBSAN_OPTIONS ?= halt_on_error=1:print_stacktrace=1:exitcode=99
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0

test: build web-if-possible
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIQUEL_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)

# Installs under PREFIX (default /usr/local); `triquel` then starts the game.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, build/triquel_VERSION_ARCH.deb.
deb: build
	cd $(BUILD) && cpack -G DEB

# Measures CPU, pacing, speed, start-up and memory on this machine.
bench: build web-if-possible
	@bash scripts/bench.sh $(BUILD)

# The fuzz targets of every file reader, built with clang in a build of
# their own, each run FUZZ_SECONDS seconds on seeds from the data tool.
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@sh scripts/install-deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIQUEL_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_all -j $(JOBS)
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The browser version (Debian's emscripten) into $(WEB_BUILD)/web/, a folder for
# any static web server; it takes the fonts and installed set from the native build.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: build
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DTRIQUEL_NATIVE_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# For the tests: the browser build where emscripten is installed.
web-if-possible: build
	@if command -v emcc >/dev/null; then $(MAKE) --no-print-directory web; \
	else echo "emscripten is not installed: the browser version is not built and its test is skipped"; fi

# Served as a static web host serves it: compressed, with cache headers.
web-run: web
	@echo "TRIQUEL in the browser: http://127.0.0.1:8000/"
	@python3 scripts/serve_page.py $(WEB_BUILD)/web 8000 127.0.0.1

# The shared record server on SQLite ($(BUILD)/records.db), serving the page too where
# emscripten built it; its first line says its address. RECORDS_PORT 0 takes a free port.
RECORDS_PORT ?= 8080
records-run: build web-if-possible
	@if [ -f $(WEB_BUILD)/web/index.html ]; then page="--page $(WEB_BUILD)/web"; \
	else page=""; echo "the page is not built (no emscripten): the server answers the API alone"; fi; \
	exec $(BUILD)/triquel-records --port $(RECORDS_PORT) --database $(BUILD)/records.db $$page
