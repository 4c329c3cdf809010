# shellcheck shell=bash
# Wine and Xvfb helpers; source this file from bash.
#   zv_display          make sure DISPLAY works, starting Xvfb on a free number if not
#   zv_prefix DIR [fresh]   use (and on first use make) the Wine prefix DIR
#   zv_wine ARGS...     run wine64 in the current prefix
#   zv_winpath PATH     the Windows path of a Linux path (Wine's Z: drive)
#   zv_prefix_end       end everything running in the current prefix
#   zv_teardown         zv_prefix_end, then stop the Xvfb that zv_display started
# There is no `wine` command here, only the loader below.

ZV_WINE=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
ZV_XVFB_PID=""

zv_display_works() {
    [ -n "${1:-}" ] && xdpyinfo -display "$1" >/dev/null 2>&1
}

zv_display() {
    if zv_display_works "${DISPLAY:-}"; then return 0; fi
    # Xvfb picks a free number itself and tells it once it listens, so
    # suites started side by side never share a display.
    local out n="" _
    out=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out" >/dev/null 2>&1 &
    ZV_XVFB_PID=$!
    for _ in $(seq 1 100); do
        n=$(tr -dc '0-9' <"$out")
        [ -n "$n" ] && break
        kill -0 "$ZV_XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$out"
    if [ -n "$n" ] && zv_display_works ":$n"; then
        export DISPLAY=":$n"
        return 0
    fi
    kill "$ZV_XVFB_PID" 2>/dev/null || true
    wait "$ZV_XVFB_PID" 2>/dev/null || true
    ZV_XVFB_PID=""
    echo "wine.sh: cannot start Xvfb" >&2
    return 1
}

zv_prefix() {
    local dir=$1 fresh=${2:-}
    mkdir -p "$(dirname "$dir")"
    export WINEPREFIX
    WINEPREFIX=$(cd "$(dirname "$dir")" && pwd)/$(basename "$dir")
    export WINEDEBUG=-all
    # No Mono or Gecko installer is looked for.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    if [ -n "$fresh" ] && [ -d "$WINEPREFIX" ]; then
        "$WINESERVER" -k >/dev/null 2>&1 || true
        rm -rf "$WINEPREFIX"
    fi
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        "$ZV_WINE" wineboot -i >/dev/null 2>&1
        # Without a window manager on Xvfb, Wine waits 2 s whenever a managed
        # window hides; unmanaged windows hide at once. A real desktop keeps
        # its window manager's frames.
        if [ -n "$ZV_XVFB_PID" ]; then
            "$ZV_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
        fi
        # Ending the server now writes the registry at once (waiting for it
        # to go idle costs seconds).
        "$WINESERVER" -k >/dev/null 2>&1 || true
    fi
    # Otherwise Wine "updates" the prefix whenever the (fake) date moves.
    echo disable >"$WINEPREFIX/.update-timestamp"
}

zv_wine() {
    "$ZV_WINE" "$@"
}

zv_winpath() {
    local p=$1
    [ "${p#/}" = "$p" ] && p=$PWD/$p
    printf 'Z:%s\n' "${p//\//\\}"
}

zv_prefix_end() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        "$WINESERVER" -k >/dev/null 2>&1 || true
    fi
}

zv_teardown() {
    zv_prefix_end
    if [ -n "$ZV_XVFB_PID" ]; then
        kill "$ZV_XVFB_PID" 2>/dev/null || true
        wait "$ZV_XVFB_PID" 2>/dev/null || true
        ZV_XVFB_PID=""
    fi
}
