#!/usr/bin/env bash
# Installs what the game needs and is not there yet: Debian packages and the
# npm font package. Does nothing (quickly) when everything is in place.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t wanted < <(grep -vE '^\s*(#|$)' scripts/packages.txt)
# One dpkg-query for the whole list: a call per package costs a started
# process and a read of dpkg's database each, seconds before every start.
# Packages dpkg has never heard of are left out of its answer (and make it
# exit non-zero), so they count as missing below.
declare -A installed=()
while read -r name status; do
    [[ "$status" == "install ok installed" ]] && installed["${name%%:*}"]=1
done < <(dpkg-query -W -f='${binary:Package} ${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for package in "${wanted[@]}"; do
    [[ -n "${installed[${package%%:*}]:-}" ]] && continue
    # Node.js and npm may come with the machine rather than from Debian.
    if [[ "$package" == nodejs || "$package" == npm ]] && command -v "${package/nodejs/node}" >/dev/null; then
        continue
    fi
    missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages (scripts/npm-packages.txt: the UI font family, and the
# independent readers some tests check our files with) go into third_party.
mapfile -t npm_wanted < <(grep -vE '^\s*(#|$)' scripts/npm-packages.txt)
npm_missing=()
for spec in "${npm_wanted[@]}"; do
    name=${spec%@*}
    [ -n "$name" ] || name=$spec
    [ -d "third_party/node_modules/$name" ] || npm_missing+=("$spec")
done
if [ ${#npm_missing[@]} -gt 0 ]; then
    mkdir -p third_party
    npm install --prefix third_party --no-audit --no-fund --silent "${npm_missing[@]}" >/dev/null
fi
