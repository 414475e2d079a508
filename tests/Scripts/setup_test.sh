#!/usr/bin/env bash
# scripts/setup.sh on a machine where everything is in place asks dpkg once
# for the whole list and installs nothing; with one package missing it asks
# once and installs only that one. dpkg-query, apt-get and npm are stand-ins
# on PATH that log their calls.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/checkout/scripts" "$work/bin"
cp "$root/scripts/setup.sh" "$root/scripts/packages.txt" "$root/scripts/npm-packages.txt" "$work/checkout/scripts/"
# Every npm package already in third_party.
while read -r package; do
    name=${package%@*}
    [ -n "$name" ] || name=$package
    mkdir -p "$work/checkout/third_party/node_modules/$name"
done < <(grep -vE '^\s*(#|$)' "$root/scripts/npm-packages.txt")

# Answers for every package named except the one in $MISSING.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
echo "dpkg-query $#" >>"$LOG"
shift 2
for package in "$@"; do
    [ "$package" = "${MISSING:-}" ] && continue
    echo "$package install ok installed"
done
STUB
for tool in apt-get sudo npm; do
    printf '#!/usr/bin/env bash\necho "%s $*" >>"$LOG"\n' "$tool" >"$work/bin/$tool"
done
chmod +x "$work/bin/"*

missingPackage=$(grep -vE '^\s*(#|$)' "$root/scripts/packages.txt" | grep -vxE 'nodejs|npm' | sed -n 3p)
count=$(grep -cvE '^\s*(#|$)' "$root/scripts/packages.txt")

# name | missing package | the log wanted
cases=(
    "all present||dpkg-query $((count + 2))"
    "one missing|$missingPackage|dpkg-query $((count + 2))
apt-get update -qq
apt-get install -y -qq --no-install-recommends $missingPackage"
)
failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name missing wanted <<<"$entry"
    wanted=${entry#*|*|}
    log="$work/log.txt"
    : >"$log"
    LOG=$log MISSING=$missing PATH="$work/bin:$PATH" bash "$work/checkout/scripts/setup.sh" >/dev/null
    # Not root, apt-get is sudo's argument.
    got=$(sed 's/^sudo //' "$log")
    if [ "$got" != "$wanted" ]; then
        echo "$name: the calls were"
        echo "$got"
        echo "wanted"
        echo "$wanted"
        failed=1
    fi
done
exit $failed
