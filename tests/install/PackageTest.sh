#!/bin/sh
# Builds the Debian package with cpack, checks its control fields (maintainer,
# section, description, the Qt libraries among its dependencies), unpacks it
# into a scratch root and starts the unpacked program the way its desktop
# entry says (Exec= in the Path= folder) on a private Xvfb server. The
# program must show its window Form1, with the WM_CLASS the entry's
# StartupWMClass names, stay up, and end with status 0 when End is clicked.
# Skipped (77) when a tool it needs is missing.
#
# usage: PackageTest.sh CPACK BUILD_DIR FORM_UI XSESSION_SH
set -u
cpack=$1
build=$2
form_ui=$3

for tool in dpkg-deb dpkg-shlibdeps Xvfb xdotool xprop timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

# shellcheck source-path=SCRIPTDIR source=XSession.sh
. "$4"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/aquarium-package.XXXXXX") || exit 1
trap 'x_stop_all; rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM HUP

timeout 120 "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" \
    >"$scratch/cpack.log" 2>&1 || x_fail "cpack -G DEB:
$(cat "$scratch/cpack.log")"
set -- "$scratch"/package/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    x_fail "expected one package, cpack made: $*"
fi
deb=$1

field()
{
    dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = aquarium ] || x_fail "Package: $(field Package)"
field Maintainer | grep -q '^[^<]*[^ <][^<]* <[^@>]*@[^>]*>$' ||
    x_fail "Maintainer is not 'Name <address>': '$(field Maintainer)'"
[ -n "$(field Section)" ] || x_fail "no Section"
[ "$(field Description | wc -l)" -ge 2 ] || x_fail "no long Description: $(field Description)"
depends=$(field Depends)
# Debian 13 (and Ubuntu 24.04) renamed the libraries whose ABI changed with
# the 64-bit time_t (libqt6core6t64): either name is the same library.
for library in libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 libc6; do
    echo ", $depends," | grep -q -e ", ${library}[ ,]" -e ", ${library}t64[ ,]" ||
        x_fail "Depends lacks $library: $depends"
done
echo "Depends: $depends"

root="$scratch/root"
dpkg-deb -x "$deb" "$root" || x_fail "dpkg-deb -x"
entry="$root/usr/share/applications/aquarium.desktop"
[ -f "$entry" ] || x_fail "the package has no /usr/share/applications/aquarium.desktop"
entry_value()
{
    sed -n "s/^$1=//p" "$entry" | head -n 1
}
path=$(entry_value Path)
command=$(entry_value Exec)
wm_class=$(entry_value StartupWMClass)
[ -d "$root$path" ] || x_fail "Path=$path is not a folder of the package"

# The program gets a home of its own, no session bus (so libdbus forks no
# helper to start one) and the package's executables first on PATH, as it
# would once the package is installed.
mkdir -m 700 "$scratch/home" "$scratch/runtime"
x_start_server
x_output="$scratch/program.log"
(
    cd "$root$path" || exit 1
    HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
        XDG_CACHE_HOME="$scratch/home/.cache" XDG_CONFIG_HOME="$scratch/home/.config" \
        PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=xcb \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus"
    export HOME XDG_RUNTIME_DIR XDG_CACHE_HOME XDG_CONFIG_HOME PATH QT_QPA_PLATFORM
    export DBUS_SESSION_BUS_ADDRESS
    # shellcheck disable=SC2086 # Exec= is a command line
    exec $command
) >"$x_output" 2>&1 &
x_program_pid=$!

x_wait_for_form 60
sleep 3
x_alive "$x_program_pid" || x_fail "the program ended 3 s after showing its window:
$(cat "$x_output")"
x_find_window || x_fail "the window Form1 went away within 3 s"

# WM_CLASS(STRING) = "instance", "class": desktops match the class against
# StartupWMClass to tie the window to its menu entry.
shown_class=$(xprop -id "$x_window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p')
if [ -z "$wm_class" ] || [ "$shown_class" != "$wm_class" ]; then
    x_fail "the window's WM_CLASS class is '$shown_class', the entry's StartupWMClass '$wm_class'"
fi

x_click_end "$form_ui"
x_wait_for_exit 15 || x_fail "the program still runs 15 s after End was clicked"
[ "$x_status" -eq 0 ] || x_fail "the program ended with status $x_status:
$(cat "$x_output")"
echo "PASS: the packaged program starts from its desktop entry and End closes it"
