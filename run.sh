#!/usr/bin/env bash
# Installs what is missing, builds and starts the game (under a virtual X
# display when there is no display).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
DURNHOLT_TESTS_ARG=(-DDURNHOLT_TESTS=OFF -DDURNHOLT_BENCH=OFF)
scripts/build.sh "${DURNHOLT_TESTS_ARG[@]}"
build_dir=${DURNHOLT_BUILD_DIR:-build}
# A new world fills several large grids and textures; with transparent huge
# pages behind the allocator it takes half the time or less.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$build_dir/durnholt" "$@"
fi
exec "$build_dir/durnholt" "$@"
