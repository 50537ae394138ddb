#!/bin/sh
# Installs the build into a scratch prefix and runs the freedesktop and
# AppStream validators over the installed desktop entry and metainfo: the
# desktop entry must draw no remark at all (not even a hint), the metainfo
# none beyond pedantic ones, and the installed tree must hold the desktop
# entry the metainfo launches. Skipped (77) when a validator is missing.
#
# usage: ValidateTest.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2

for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/aquarium-validate.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM HUP

"$cmake" --install "$build" --prefix "$scratch/usr" >"$scratch/install.log" 2>&1 || {
    cat "$scratch/install.log" >&2
    exit 1
}

failures=0
entry="$scratch/usr/share/applications/aquarium.desktop"
if ! remarks=$(desktop-file-validate "$entry" 2>&1) || [ -n "$remarks" ]; then
    echo "FAIL: desktop-file-validate $entry:" >&2
    echo "$remarks" >&2
    failures=$((failures + 1))
fi

metainfo=$(ls "$scratch"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
if [ -z "$metainfo" ]; then
    echo "FAIL: no metainfo installed in $scratch/usr/share/metainfo" >&2
    failures=$((failures + 1))
fi
for file in $metainfo; do
    if ! appstreamcli validate --no-net --strict "$file" >"$scratch/metainfo.log" 2>&1; then
        echo "FAIL: appstreamcli validate $file:" >&2
        cat "$scratch/metainfo.log" >&2
        failures=$((failures + 1))
    fi
done
# The whole tree: the metainfo's launchable desktop entry and its icon.
if ! appstreamcli validate-tree --no-net --strict "$scratch" >"$scratch/tree.log" 2>&1; then
    echo "FAIL: appstreamcli validate-tree:" >&2
    cat "$scratch/tree.log" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: the desktop entry and the metainfo validate"
