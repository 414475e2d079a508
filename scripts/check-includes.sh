#!/usr/bin/env bash
# Checks that includes run downhill between the top folders of src/:
#   - only the game modes (Games), the asset-render mode and the start-up checks
#     include Games/ (the program entry, src/Main.cpp and src/Entry.cpp, too);
#   - the simulation includes nothing from Controls/, Display/ or Graphics/GUI/;
#   - Util/, Platform/ and Analytics/ include nothing from the game's folders,
#     and Platform/ includes nothing from Util/ or Analytics/ either.
# Prints each offending include as file:line: include, and exits 1 if any.
# Usage: scripts/check-includes.sh [source folder]   (default: src)
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-src}

game_folders='Games|Simulation|Display|Controls|Graphics|AssetRender|Tests'
failed=0

# offending <folder> <pattern of included paths> <why>
offending() {
    local folder=$1 pattern=$2 why=$3
    [ -d "$src/$folder" ] || return 0
    local hits
    hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' \
        "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$src/$folder" || true)
    if [ -n "$hits" ]; then
        echo "includes running uphill ($why):"
        echo "$hits" | sed 's/^/  /'
        failed=1
    fi
}

for folder in $(cd "$src" && find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort); do
    case $folder in
        Games|AssetRender|Tests) ;;
        *) offending "$folder" 'Games' "only the game modes include Games/" ;;
    esac
done
offending Simulation 'Controls|Display|Graphics/GUI' "the simulation knows nothing of controls, display or screens"
offending Util "$game_folders" "Util knows nothing of the game"
offending Analytics "$game_folders" "Analytics knows nothing of the game"
offending Platform "$game_folders|Util|Analytics" "Platform knows nothing of the game"

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "includes run downhill"
