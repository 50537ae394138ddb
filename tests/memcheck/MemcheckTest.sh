#!/bin/sh
# Runs the built program under valgrind's memcheck on a private Xvfb server:
# it starts, its window is made smaller (scroll bars) and restored, moved
# half off the screen and back (the uncovered parts are redrawn), the empty
# box is typed into and the calendar clicked, and End closes it; then it is
# started again and Start swims the fish for a few steps (a whole run takes
# far too long under valgrind: its busy pause between steps is some 20 times
# slower) before it is stopped. Memcheck must find no invalid read or write,
# no use of an uninitialised value, no bad free (leaks are not counted), and
# the program closed by End must end with status 0.
# Skipped (77) when valgrind, Xvfb or xdotool is missing.
#
# usage: MemcheckTest.sh VALGRIND PROGRAM SPRITE_DIR FORM_UI XSESSION_SH SUPPRESSIONS
set -u
valgrind=$1
program=$2
sprites=$3
form_ui=$4
suppressions=$6

for tool in "$valgrind" Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

# shellcheck source-path=SCRIPTDIR source=../install/XSession.sh
. "$5"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/aquarium-memcheck.XXXXXX") || exit 1
trap 'x_stop_all; rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM HUP

# The program reads its sprites from its current directory.
mkdir "$scratch/run" "$scratch/home"
for n in 1 2 3 4 5 6; do
    cp "$sprites/red$n.bmp" "$scratch/run/" || x_fail "no red$n.bmp in $sprites"
done

x_start_server
x_output="$scratch/program.log"

# Starts the program under memcheck in the sprite folder.
start_under_valgrind()
{
    (
        cd "$scratch/run" || exit 1
        # No session bus, so that libdbus forks no helper to start one.
        HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/home" \
            DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" QT_QPA_PLATFORM=xcb
        export HOME XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
        exec "$valgrind" --tool=memcheck --error-exitcode=99 \
            --errors-for-leak-kinds=none --leak-check=no \
            --suppressions="$suppressions" --log-file="$scratch/memcheck.%p.log" \
            "$program"
    ) >"$x_output" 2>&1 &
    x_program_pid=$!
}
start_under_valgrind

show_logs()
{
    cat "$scratch"/memcheck.*.log
}

x_wait_for_form 120

# Runs xdotool "$@", then lets the program catch up under valgrind.
act()
{
    xdotool "$@" || x_fail "xdotool $*"
    sleep 2
    x_alive "$x_program_pid" || x_fail "the program ended after xdotool $*:
$(show_logs)"
}
sleep 2
act windowsize "$x_window" 400 300
act windowsize "$x_window" 859 594
act windowmove "$x_window" -300 -200
act windowmove "$x_window" 72 108
edit2=$(x_control_centre "$form_ui" Edit2) || x_fail "no Edit2 geometry in $form_ui"
calendar=$(x_control_centre "$form_ui" Calendar1) || x_fail "no Calendar1 geometry in $form_ui"
# shellcheck disable=SC2086 # two numbers
act mousemove --window "$x_window" $edit2 click 1
act type --delay 50 "12ab"
# shellcheck disable=SC2086 # two numbers
act mousemove --window "$x_window" $calendar click 1

x_click_end "$form_ui"
x_wait_for_exit 60 || x_fail "the program still runs 60 s after End was clicked"
[ "$x_status" -ne 99 ] || x_fail "memcheck found errors:
$(show_logs)"
[ "$x_status" -eq 0 ] || x_fail "the program ended with status $x_status:
$(show_logs)
$(cat "$x_output")"

# Again, and this time Start swims the fish: each step draws the counter and
# the fish at once, under memcheck, until the run is stopped.
start_under_valgrind
x_wait_for_form 120
sleep 2
start=$(x_control_centre "$form_ui" StartBtn) || x_fail "no StartBtn geometry in $form_ui"
# shellcheck disable=SC2086 # two numbers
act mousemove --window "$x_window" $start click 1
sleep 10
x_alive "$x_program_pid" || x_fail "the program ended during a run:
$(show_logs)"
kill -TERM "$x_program_pid"
x_wait_for_exit 60 || x_fail "the program still runs 60 s after it was told to stop"

set -- "$scratch"/memcheck.*.log
[ "$#" -eq 2 ] || x_fail "expected two valgrind logs, found $#"
for log in "$@"; do
    grep -q "ERROR SUMMARY: 0 errors" "$log" || x_fail "errors in $log:
$(cat "$log")"
done
grep -h "ERROR SUMMARY" "$@"
echo "PASS: no memory errors from start to End, nor during a run"
