#!/bin/sh
# Installs the build twice, into a plain prefix and into a DESTDIR staging
# tree, and checks that what a desktop needs to start the program is there
# and points at the right places: the desktop entry's Path= is the installed
# sprite folder (without the staging folder, which is gone once packaged)
# and holds the six sprites, Exec= and Icon= resolve to the installed
# executable and the 256x256 icon, and the metainfo launches that entry.
#
# usage: InstallLayoutTest.sh CMAKE BUILD_DIR ASSETS_DIR
set -u
cmake=$1
build=$2
assets=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/aquarium-install.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM HUP

failures=0
fail()
{
    echo "FAIL [$case_name]: $*" >&2
    failures=$((failures + 1))
}

# Prints the value of key $2 in the [Desktop Entry] group of file $1.
entry_value()
{
    sed -n '/^\[Desktop Entry\]/,/^\[/p' "$1" | sed -n "s/^$2=//p" | head -n 1
}

# Prints "WIDTH HEIGHT" of PNG file $1, or nothing when it is not a PNG.
png_size()
{
    [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
    od -An -tu1 -j16 -N8 "$1" | {
        read -r w1 w2 w3 w4 h1 h2 h3 h4
        echo "$((((w1 * 256 + w2) * 256 + w3) * 256 + w4)) $((((h1 * 256 + h2) * 256 + h3) * 256 + h4))"
    }
}

# Case name, install prefix, DESTDIR (empty for none).
while read -r case_name prefix destdir; do
    [ -n "$case_name" ] || continue
    prefix=$(eval echo "$prefix")
    destdir=$(eval echo "$destdir")
    if ! DESTDIR="$destdir" "$cmake" --install "$build" --prefix "$prefix" \
        >"$scratch/$case_name.log" 2>&1; then
        fail "cmake --install: $(cat "$scratch/$case_name.log")"
        continue
    fi
    root="$destdir$prefix"

    [ -x "$root/bin/aquarium" ] || fail "no executable $root/bin/aquarium"

    entry="$root/share/applications/aquarium.desktop"
    if [ ! -f "$entry" ]; then
        fail "no desktop entry $entry"
        continue
    fi
    path=$(entry_value "$entry" Path)
    [ "$path" = "$prefix/share/aquarium" ] ||
        fail "Path=$path, expected the installed sprite folder $prefix/share/aquarium"
    for n in 1 2 3 4 5 6; do
        cmp -s "$assets/red$n.bmp" "$destdir$path/red$n.bmp" ||
            fail "the folder Path= names lacks the stored red$n.bmp"
    done

    program=$(entry_value "$entry" Exec | cut -d ' ' -f 1)
    case $program in
    /*) [ -x "$destdir$program" ] || fail "Exec= names $program, which is not installed" ;;
    *) [ -x "$root/bin/$program" ] || fail "Exec= names '$program', not in $prefix/bin" ;;
    esac

    icon=$(entry_value "$entry" Icon)
    icon_file="$root/share/icons/hicolor/256x256/apps/$icon.png"
    if [ -z "$icon" ] || [ ! -f "$icon_file" ]; then
        fail "Icon=$icon is not in the hicolor theme's 256x256 apps"
    else
        [ "$(png_size "$icon_file")" = "256 256" ] ||
            fail "$icon_file is not a 256x256 PNG: '$(png_size "$icon_file")'"
    fi

    metainfo=$(ls "$root"/share/metainfo/*.metainfo.xml 2>/dev/null)
    if [ "$(echo "$metainfo" | grep -c .)" -ne 1 ]; then
        fail "expected one metainfo file, found: $metainfo"
    else
        id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
        [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] ||
            fail "$(basename "$metainfo") is not named after its id $id"
        launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
        [ -f "$root/share/applications/$launchable" ] ||
            fail "the metainfo launches '$launchable', which is not installed"
    fi
done <<EOF
prefix    \$scratch/usr        ''
staged    /opt/aquarium      \$scratch/staged
EOF

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "PASS: both installs are complete and consistent"
