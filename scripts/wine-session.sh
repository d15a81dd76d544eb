# Sourced by the run and test scripts: a Wine prefix and an X display that are
# set up without ever waiting for a person, and torn down on exit.
#   wine_session_start <prefix> <display mode: private|user>
# In the user mode the prefix is the person's to share: other Windows
# programs started in it (a Notepad to paste into) must outlive the session,
# so its Wine server is neither kept running for ever nor ended; it ends by
# itself once its last program has gone. The private mode owns its prefix
# and ends everything in it.

wine_session_stop() {
    [ -n "${QUIBO_WINESERVER_OWNED:-}" ] && wineserver -k >/dev/null 2>&1 || true
    if [ -n "${QUIBO_XVFB_PID:-}" ]; then
        kill "$QUIBO_XVFB_PID" >/dev/null 2>&1 || true
        wait "$QUIBO_XVFB_PID" 2>/dev/null || true
    fi
}

# Starts Xvfb on a free display number. Xvfb picks the number itself
# (-displayfd) and reports it once it accepts connections: two sessions that
# start at the same moment can never end up sharing one display, and so one
# clipboard.
start_private_display() {
    local numfile i n
    numfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
    QUIBO_XVFB_PID=$!
    for i in $(seq 1 100); do
        [ -s "$numfile" ] && break
        kill -0 "$QUIBO_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    n=$(tr -dc '0-9' <"$numfile")
    rm -f "$numfile"
    if [ -z "$n" ] || ! kill -0 "$QUIBO_XVFB_PID" 2>/dev/null; then
        kill "$QUIBO_XVFB_PID" >/dev/null 2>&1 || true
        wait "$QUIBO_XVFB_PID" 2>/dev/null || true
        QUIBO_XVFB_PID=
        echo "no private X display could be started" >&2
        return 1
    fi
    export DISPLAY=":$n"
}

wine_session_start() {
    local prefix=$1 mode=$2
    export WINEPREFIX=$prefix WINEARCH=win64
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
    trap wine_session_stop EXIT
    trap 'exit 130' INT TERM

    if [ "$mode" = user ] && [ -n "${DISPLAY:-}" ]; then
        echo "Using your display $DISPLAY."
    else
        start_private_display
        echo "Using a private X display $DISPLAY (Xvfb, 1280x1024x24)."
        [ "$mode" = user ] && echo "  Nothing on it can be seen: set DISPLAY to run on your own display."
    fi

    [ "$mode" = user ] || QUIBO_WINESERVER_OWNED=1
    # The stamp is written last, so a set-up that was interrupted is run
    # again over what it left (wineboot completes a prefix in place and keeps
    # what the program stored there).
    if [ ! -f "$WINEPREFIX/.quibo-prefix-ready" ]; then
        echo "Preparing the Wine prefix $WINEPREFIX ..."
        mkdir -p "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1 || { echo "wineboot failed" >&2; return 1; }
        # Quibo targets Windows 10 and later; Wine's prefixes start as Windows 7.
        wine winecfg /v win10 </dev/null >/dev/null 2>&1 || true
        wineserver -w
        touch "$WINEPREFIX/.quibo-prefix-ready"
    fi
    [ "$mode" = user ] && return 0
    # A persistent wineserver makes every later Wine start quick. Its service
    # processes are started here, with their output going nowhere: started by
    # the first test instead, they would inherit CTest's output pipe and keep
    # it open, and CTest would wait for them for ever.
    wineserver -p >/dev/null 2>&1 || true
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
