#!/usr/bin/env bash
# Installs what the game needs and is not there yet: Debian packages and the
# npm font package. Does nothing (quickly) when everything is in place.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t wanted < <(grep -vE '^\s*(#|$)' scripts/packages.txt)
missing=()
for package in "${wanted[@]}"; do
    # Node.js and npm may come with the machine rather than from Debian.
    if [[ "$package" == nodejs || "$package" == npm ]] && command -v "${package/nodejs/node}" >/dev/null; then
        continue
    fi
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The UI font family comes from npm; the build copies it into the asset folder.
if [ ! -d third_party/node_modules/@fontsource/rajdhani ]; then
    mkdir -p third_party
    npm install --prefix third_party --no-audit --no-fund --silent @fontsource/rajdhani@5 >/dev/null
fi
