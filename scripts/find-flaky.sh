#!/usr/bin/env bash
# Looks for tests whose result depends on how fast the machine is: runs the
# window and GL tests again and again (each until its first failure) while a
# parallel build of a scratch clone keeps every core busy, as a loaded CI
# machine would. Build first (./test.sh or scripts/build.sh -DDURNHOLT_TESTS=ON).
#
#   scripts/find-flaky.sh [repeats] [ctest -R pattern]
#
# The failures are listed at the end, as ctest lists them.
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-3}
pattern=${2:-}
build_dir=${DURNHOLT_BUILD_DIR:-build}
[ -f "$build_dir/CTestTestfile.cmake" ] || { echo "build the tests first (./test.sh)" >&2; exit 2; }

scratch=$(mktemp -d /tmp/durnholt-load-XXXXXX)
load_pid=""
finish() {
    if [ -n "$load_pid" ]; then
        kill -- -"$load_pid" 2>/dev/null || true
        wait "$load_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap finish EXIT

# The load: the whole tree compiled from nothing (the compiler cache is
# bypassed), over and over until the tests are done.
git clone --quiet --local . "$scratch/tree"
set -m
(
    cd "$scratch/tree"
    export CCACHE_DISABLE=1
    while true; do
        rm -rf build-load
        cmake -S . -B build-load -G Ninja -DCMAKE_BUILD_TYPE=Release -DDURNHOLT_TESTS=ON >/dev/null 2>&1 || exit 1
        cmake --build build-load --parallel "$(nproc)" >/dev/null 2>&1 || exit 1
    done
) &
load_pid=$!
set +m

display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x800x24")
selection=(-L '(window|gl)$')
[ -n "$pattern" ] && selection+=(-R "$pattern")
status=0
"${display[@]}" ctest --test-dir "$build_dir" "${selection[@]}" --repeat until-fail:"$repeats" \
    --parallel "$(nproc)" --output-on-failure || status=$?
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
