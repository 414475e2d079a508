#!/usr/bin/env bash
# The checks beyond the main suite: sanitizer builds of the threaded code and
# short fuzzing runs. Each is bounded in time.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths under the checkout are hashed relative to it, so another clone (CI's)
# reuses the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

# The whole util suite under ThreadSanitizer, in a build folder of its own.
thread_sanitizer_util() {
  local build_dir=build-tsan
  echo "extra checks: test_util under ThreadSanitizer"
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDURNHOLT_SANITIZE=thread \
    -DDURNHOLT_TESTS=ON -DDURNHOLT_BENCH=OFF >/dev/null
  cmake --build "$build_dir" --parallel "$(nproc)" --target test_util
  # halt_on_error: a race fails the check instead of scrolling past.
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    timeout 600 "$build_dir/tests/test_util" --gtest_brief=1
}

# The layer-fetch road, the steps counter's setting changes and the export
# context's progress and cancellation under ThreadSanitizer: these tests use
# store doubles or CPU snapshots and need no GL, so the sanitizer sees only
# the game's own threads.
thread_sanitizer_layer_fetch() {
  local build_dir=build-tsan
  echo "extra checks: layer fetches under ThreadSanitizer"
  cmake --build "$build_dir" --parallel "$(nproc)" --target tsan_simulation
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    timeout 300 "$build_dir/tests/tsan_simulation" --gtest_brief=1 \
    --gtest_filter='FetchStress.*:FetchServiceTest.*:UpdateService.*:Store.*:StepsCounterTest.*:ExportContext.*'
}

# The display height cache's worker and the depth-sorting service under
# ThreadSanitizer: the main thread parks answers and reads heights and block
# ranges while the worker swaps them in, and asks for sorts answered from the
# service's thread. GL-free, like the layer fetches.
thread_sanitizer_display() {
  local build_dir=build-tsan
  echo "extra checks: the display height cache's worker and depth sorting under ThreadSanitizer"
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDURNHOLT_SANITIZE=thread \
    -DDURNHOLT_TESTS=ON -DDURNHOLT_BENCH=OFF >/dev/null
  cmake --build "$build_dir" --parallel "${DURNHOLT_JOBS:-$(nproc)}" --target tsan_display
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    timeout 300 "$build_dir/tests/tsan_display" --gtest_brief=1 --gtest_filter='DisplayHeightCacheWorker.*:DepthSorting*'
}

# The Minecraft exporter's workers, queue, failures and cancels under
# ThreadSanitizer (store-free: the exports read hand-made snapshots).
thread_sanitizer_minecraft_export() {
  local build_dir=build-tsan
  echo "extra checks: the Minecraft exporter under ThreadSanitizer"
  cmake --build "$build_dir" --parallel "$(nproc)" --target tsan_simulation
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    timeout 600 "$build_dir/tests/tsan_simulation" --gtest_brief=1 \
    --gtest_filter='MinecraftExporter.FailuresEndTheExportWithTheirText:MinecraftExporter.ACancel*:TreeTemplates.*'
}

# Builds the libFuzzer targets (every fuzz/*.cpp) with clang; the libraries
# they call are instrumented too (the fuzz build's CMake flags), so coverage
# steers the fuzzer through the parsers. Each target runs for a bounded time,
# seeded from its fixtures folder's seeds/ (the NBT and decompression targets
# keep theirs in tests/fixtures/nbt/fuzz/<target>, the others in
# tests/fixtures/fuzz/<target>). The inputs kept in regressions/ are replayed
# first; a new crashing input is written there, so that it stays as a
# regression case once committed. The replay runs under LeakSanitizer, so the
# XAML page whose focused root once held its own tree is a leak check too.
# DURNHOLT_FUZZ_SECONDS sets the time per target and DURNHOLT_FUZZ_JOBS the
# parallel fuzzing jobs of a longer run.
run_fuzz_targets() {
    if ! command -v clang++ >/dev/null; then
        echo "fuzzing skipped: clang++ is not installed"
        return 0
    fi
    local build_dir=${DURNHOLT_FUZZ_BUILD_DIR:-build-fuzz}
    local seconds=${DURNHOLT_FUZZ_SECONDS:-15}
    local jobs=${DURNHOLT_FUZZ_JOBS:-1}
    CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDURNHOLT_FUZZ=ON -DDURNHOLT_TESTS=OFF -DDURNHOLT_BENCH=OFF >/dev/null
    local targets=()
    for source in fuzz/*.cpp; do
        targets+=("fuzz_$(basename "$source" .cpp)")
    done
    cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]}"

    local failed=0
    for target in "${targets[@]}"; do
        local name=${target#fuzz_}
        local fixtures=tests/fixtures/fuzz/$name
        [ -d "tests/fixtures/nbt/fuzz/$name" ] && fixtures=tests/fixtures/nbt/fuzz/$name
        local corpus=$build_dir/corpus/$name
        mkdir -p "$corpus" "$fixtures/regressions"
        [ -d "$fixtures/seeds" ] && cp -n "$fixtures"/seeds/* "$corpus"/ 2>/dev/null || true
        echo "fuzzing $name for ${seconds}s"
        local regressions=()
        for input in "$fixtures"/regressions/*; do
            [ -f "$input" ] && [ "$(basename "$input")" != .keep ] && regressions+=("$input")
        done
        if [ ${#regressions[@]} -gt 0 ] && ! ASAN_OPTIONS=detect_leaks=1 "$build_dir/fuzz/$target" -rss_limit_mb=2048 \
            "${regressions[@]}" >"$build_dir/$name-replay.log" 2>&1; then
            echo "$name: a kept regression input fails again (see $build_dir/$name-replay.log)"
            failed=1
            continue
        fi
        local options=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 -print_final_stats=1
            -artifact_prefix="$PWD/$fixtures/regressions/")
        # Parallel jobs write their logs to fuzz-N.log in the folder they run in.
        [ "$jobs" -gt 1 ] && options+=(-jobs="$jobs" -workers="$jobs")
        rm -f "$build_dir"/fuzz-*.log
        if ! (cd "$build_dir" && "./fuzz/$target" "${options[@]}" "corpus/$name") >"$build_dir/$name.log" 2>&1; then
            echo "$name: crashed; the input is in $fixtures/regressions/ (log: $build_dir/$name.log)"
            tail -n 30 "$build_dir/$name.log" "$build_dir"/fuzz-*.log 2>/dev/null || true
            failed=1
            continue
        fi
        # Coverage at the start and the end of the run (of each job): the
        # fuzzer should have found its way further into the parser.
        { cat "$build_dir/$name.log" "$build_dir"/fuzz-*.log 2>/dev/null || true; } |
            sed -nE 's/.*(INITED|DONE) +cov: ([0-9]+) ft: ([0-9]+).*/  \1 cov \2 ft \3/p' | awk '!seen[$0]++'
    done
    return $failed
}

case "${1:-all}" in
fuzz) run_fuzz_targets ;;
display) thread_sanitizer_display ;;
minecraft-export)
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDURNHOLT_SANITIZE=thread \
      -DDURNHOLT_TESTS=ON -DDURNHOLT_BENCH=OFF >/dev/null
    thread_sanitizer_minecraft_export
    ;;
all)
    thread_sanitizer_util
    thread_sanitizer_layer_fetch
    thread_sanitizer_display
    thread_sanitizer_minecraft_export
    run_fuzz_targets
    ;;
*)
    echo "usage: $0 [all|fuzz|display|minecraft-export]" >&2
    exit 2
    ;;
esac
