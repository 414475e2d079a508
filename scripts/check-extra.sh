#!/usr/bin/env bash
# The checks beyond the main suite: sanitizer builds of the threaded code and
# short fuzzing runs. Each is bounded in time.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}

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

# The layer-fetch road under ThreadSanitizer: these tests use store doubles and
# need no GL, so the sanitizer sees only the game's own threads.
thread_sanitizer_layer_fetch() {
  local build_dir=build-tsan
  echo "extra checks: layer fetches under ThreadSanitizer"
  cmake --build "$build_dir" --parallel "$(nproc)" --target test_simulation
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    timeout 300 "$build_dir/tests/test_simulation" --gtest_brief=1 \
    --gtest_filter='FetchStress.*:FetchServiceTest.*:UpdateService.*:Store.*'
}

thread_sanitizer_util
thread_sanitizer_layer_fetch
