#!/usr/bin/env bash
# The include check passes on the real tree, and fails on a copy of it with one
# uphill include planted in each rule's folder, naming the planted lines.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-includes.sh

"$check" src >/dev/null || { echo "the real tree breaks a floor:"; "$check" src; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/src" "$work/src"
plant() { printf '#include "%s"\n' "$2" >>"$work/src/$1"; }
plant Simulation/Objects/Manager.cpp "Display/Manager.h"
plant Display/Manager.cpp "Games/Runner.h"
plant Util/Time.cpp "Simulation/Data/TimeElapsed.h"
plant Platform/Kit/App.cpp "Util/Time.h"

if output=$("$check" "$work/src" 2>&1); then
    echo "the check passed a tree with planted uphill includes"
    exit 1
fi
for planted in "Simulation/Objects/Manager.cpp" "Display/Manager.cpp" "Util/Time.cpp" "Platform/Kit/App.cpp"; do
    if ! grep -q "$planted" <<<"$output"; then
        echo "the check did not name $planted:"
        echo "$output"
        exit 1
    fi
done
