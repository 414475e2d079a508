#!/usr/bin/env bash
# The checks beyond the main suite: sanitizer builds of the threaded code and
# short fuzzing runs. Each is bounded in time.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}

# The layer-fetch road under the thread sanitizer: its tests use store doubles
# and need no GL, so the sanitizer sees only our own threads.
tsan_dir=${DURNHOLT_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDURNHOLT_SANITIZE=thread \
  -DDURNHOLT_TESTS=ON -DDURNHOLT_BENCH=OFF >/dev/null
timeout 1200 cmake --build "$tsan_dir" --target test_simulation --parallel "$(nproc)" >/dev/null
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" timeout 300 "$tsan_dir/tests/test_simulation" \
  --gtest_filter='FetchStress.*:FetchServiceTest.*:UpdateService.*:Store.*'
