# The two commands of the README, and the pieces they are made of.
#   make run [FILE=path]   install what is missing, build, start the editor
#   make test              install, build, run every test (normal and sanitizer builds)
#   make bench             build and run the side-by-side benchmarks
#   make dist              build the distribution folder dist/ (the installer and its files)

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 8
JOBS       ?= $(shell nproc)
GENERATOR  := -G Ninja
COMMON     := -DSCRIVO_WERROR=ON

.PHONY: all deps configure build editor asan fuzz format-check test test-normal test-asan bench run clean dist

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(GENERATOR) $(COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the editor itself needs: no tests, benchmarks or installer.
editor: configure
	@cmake --build $(BUILD) -j $(JOBS) --target scrivo

# The sanitizer builds keep line tables only (-g1): enough for the reports'
# file and line, at a fraction of the compile time of full debug data.
asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(GENERATOR) $(COMMON) -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DSCRIVO_SANITIZE=ON -DSCRIVO_BENCHMARKS=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

test-normal: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: asan
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# libFuzzer targets (clang, with the sanitizers), each run for FUZZ_SECONDS.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DSCRIVO_SANITIZE=ON -DSCRIVO_FUZZ=ON -DSCRIVO_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

# The sources keep the repository's clang-format style.
format-check: deps
	@clang-format --dry-run -Werror $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h')

test: format-check test-normal test-asan fuzz

bench: build
	bash bench/run.sh

run: editor
	$(BUILD)/scrivo $(if $(FILE),"$(FILE)")

# The distribution folder: the installer and the files it installs.
dist: build
	bash scripts/make-dist.sh $(BUILD) dist

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) dist
