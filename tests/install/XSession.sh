# Shared by the package and memcheck tests (sourced, POSIX sh): a private
# Xvfb server, the program's window on it, the End button clicked through
# XTest, and the clean-up of whatever was started. Every wait is bounded.
#
# The sourcing script sets `scratch` (a folder of its own) before calling
# these and calls x_stop_all from its EXIT trap.
# shellcheck disable=SC2154 # scratch and x_output come from that script

x_server_pid=""
x_program_pid=""

x_fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# Polls the command "$2..." every half second for at most $1 seconds.
x_wait_for()
{
    x_limit=$(($1 * 2))
    shift
    x_tries=0
    while [ "$x_tries" -lt "$x_limit" ]; do
        if "$@"; then
            return 0
        fi
        sleep 0.5
        x_tries=$((x_tries + 1))
    done
    return 1
}

x_alive()
{
    # A child that ended stays a zombie until waited for; it does not count.
    [ -r "/proc/$1/stat" ] && [ "$(sed "s/.*) //" "/proc/$1/stat" | cut -c 1)" != Z ]
}

x_display_written()
{
    x_alive "$x_server_pid" || x_fail "Xvfb stopped: $(cat "$scratch/xvfb.log")"
    [ -s "$scratch/display" ]
}

# Starts Xvfb on a free display (it writes the number once it takes
# connections) and points DISPLAY at it.
x_start_server()
{
    : >"$scratch/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 \
        3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    x_server_pid=$!
    x_wait_for 20 x_display_written || x_fail "Xvfb wrote no display number in 20 s"
    DISPLAY=":$(head -n 1 "$scratch/display")"
    export DISPLAY
}

# The program's top-level window: the one named exactly Form1.
x_find_window()
{
    x_window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
    [ -n "$x_window" ]
}

x_window_names()
{
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        printf '  %s\n' "$(xdotool getwindowname "$w" 2>/dev/null)"
    done
}

# Waits at most $1 seconds for the window of the program $x_program_pid and
# sets x_window. $x_output is the program's output file, shown when it fails.
x_form_shown()
{
    x_alive "$x_program_pid" || x_fail "the program ended before its window showed:
$(cat "$x_output")"
    x_find_window
}

x_wait_for_form()
{
    if ! x_wait_for "$1" x_form_shown; then
        x_fail "no window named Form1 in $1 s; visible windows:
$(x_window_names)
the program's output:
$(cat "$x_output")"
    fi
}

# The centre of a control in window coordinates, read from the geometry the
# window definition $1 gives the control named $2: prints "x y".
x_control_centre()
{
    sed -n "/<widget [^>]*name=\"$2\"/,/<\/widget>/p" "$1" |
        sed -n 's:.*<rect><x>\([0-9]*\)</x><y>\([0-9]*\)</y><width>\([0-9]*\)</width><height>\([0-9]*\)</height></rect>.*:\1 \2 \3 \4:p' |
        head -n 1 | {
        read -r x y w h || exit 1
        echo "$((x + w / 2)) $((y + h / 2))"
    }
}

# Clicks the End button of window $x_window through XTest; the window
# definition $1 says where the button is.
x_click_end()
{
    x_end=$(x_control_centre "$1" EndBtn) || x_fail "no EndBtn geometry in $1"
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove --window "$x_window" $x_end click 1
}

x_gone()
{
    ! x_alive "$1"
}

# Waits at most $1 seconds for the program to end; sets x_status to its exit
# status, or returns 1 when it is still running.
# shellcheck disable=SC2034 # x_status is for the sourcing script
x_wait_for_exit()
{
    x_wait_for "$1" x_gone "$x_program_pid" || return 1
    x_status=0
    wait "$x_program_pid" || x_status=$?
    x_program_pid=""
    return 0
}

# Stops the program, then the server, each first asked and then forced.
x_stop()
{
    [ -n "$1" ] || return 0
    kill -TERM "$1" 2>/dev/null || return 0
    x_wait_for 10 x_gone "$1" || kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null || true
}

x_stop_all()
{
    x_stop "$x_program_pid"
    x_program_pid=""
    x_stop "$x_server_pid"
    x_server_pid=""
}
