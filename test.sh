#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# Includes run downhill between the top folders (names any that does not).
scripts/check-includes.sh
scripts/build.sh -DDURNHOLT_TESTS=ON -DDURNHOLT_BENCH=ON
build_dir=${DURNHOLT_BUILD_DIR:-build}

# Window tests need an X display; give them a virtual one when there is none.
display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x800x24")
"${display[@]}" ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 600
scripts/check-extra.sh
