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

# AppStream before 1.0 (Debian 12's 0.16) predates the <developer> element
# (1.0 wants it, and calls the older <developer_name> deprecated), so its
# --strict validator reports that one element as an unknown tag; that remark
# alone is let pass there. Every other remark of either release fails.
appstream_major=$(appstreamcli --version | sed -n 's/^AppStream version: \([0-9]*\)\..*/\1/p')
strict_validate()
{
    log=$1
    shift
    if appstreamcli "$@" >"$log" 2>&1; then
        return 0
    fi
    [ "${appstream_major:-1}" -eq 0 ] || return 1
    # Fails unless a remark was made and each is the <developer> one.
    # (validate-tree indents its remarks under the file's name.)
    grep -q '^ *[EWI]: ' "$log" &&
        ! grep '^ *[EWI]: ' "$log" | grep -qv '^ *I: [^ ]*: unknown-tag developer$'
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
    if ! strict_validate "$scratch/metainfo.log" validate --no-net --strict "$file"; then
        echo "FAIL: appstreamcli validate $file:" >&2
        cat "$scratch/metainfo.log" >&2
        failures=$((failures + 1))
    fi
done
# The whole tree: the metainfo's launchable desktop entry and its icon.
if ! strict_validate "$scratch/tree.log" validate-tree --no-net --strict "$scratch"; then
    echo "FAIL: appstreamcli validate-tree:" >&2
    cat "$scratch/tree.log" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: the desktop entry and the metainfo validate"
