#!/usr/bin/env bash
# Installs what is missing, builds and starts the game (under a virtual X
# display when there is no display).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
DURNHOLT_TESTS_ARG=(-DDURNHOLT_TESTS=OFF -DDURNHOLT_BENCH=OFF)
scripts/build.sh "${DURNHOLT_TESTS_ARG[@]}"
build_dir=${DURNHOLT_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$build_dir/durnholt" "$@"
fi
exec "$build_dir/durnholt" "$@"
