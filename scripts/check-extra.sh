#!/usr/bin/env bash
# The checks beyond the main suite: sanitizer builds of the threaded code and
# short fuzzing runs. Each is bounded in time.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "extra checks: none yet"
