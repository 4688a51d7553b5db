#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build, the
# sanitizer build, the format check and a short libFuzzer run of each fuzz target.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

echo "== format"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ((${#files[@]})); then
    clang-format --dry-run -Werror "${files[@]}"
fi

for preset in default asan; do
    echo "== $preset build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    echo "== $preset tests"
    log="build/$preset/ctest.log"
    if ! ctest --preset "$preset" 2>&1 | tee "$log"; then
        # LeakSanitizer's own tracer can crash while it stops the threads of a process that is ending
        # (after every check of the test had passed; one GL test's process does so in about half its
        # runs). Only the failed tests run again, at most five times and only while that crash is
        # the cause; any other failure fails the run.
        for attempt in 1 2 3 4 5; do
            grep -q "LeakSanitizer has encountered a fatal error" "$log" || exit 1
            echo "== $preset tests: LeakSanitizer's tracer crashed; running the failed tests again ($attempt)"
            if ctest --preset "$preset" --rerun-failed --output-on-failure 2>&1 | tee "$log"; then
                continue 2
            fi
        done
        exit 1
    fi
done

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
runs="${FUZZ_RUNS:-20000}"
# Seconds one input may take before libFuzzer reports it as a hang and fails the run.
timeout="${FUZZ_TIMEOUT:-10}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" ASAN_OPTIONS="halt_on_error=1"
shopt -s nullglob
for target in build/fuzz/fuzz/fuzz_*; do
    [[ -x "$target" && -f "$target" ]] || continue
    name="$(basename "$target")"
    corpus="fuzz/corpus/${name#fuzz_}"
    work="$(mktemp -d)"
    [[ -d "$corpus" ]] && cp -r "$corpus"/. "$work"/
    echo "-- $name: $runs runs"
    "$target" -runs="$runs" -max_len=4096 -timeout="$timeout" "$work" >"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
    # The build makes every sanitizer report fatal; a report that still let the run end cleanly fails here.
    if grep -qE 'runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)' "$work.log"; then
        cat "$work.log"
        exit 1
    fi
    tail -n 1 "$work.log"
    rm -rf "$work" "$work.log"
done
echo "all tests passed"
