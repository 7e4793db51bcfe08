#!/usr/bin/env bash
# Runs a Windows program under wine on a virtual display, in the given wine prefix, and judges the
# run by its summary line: a crashing program can exit 0 under wine.
#   wine-run.sh <wine prefix> <program.exe> [args...]
# Every wine command of one run (start-up, the program, the wait for wineserver) shares one display.
# The prefix keeps to itself: its user folders (Documents, Desktop, ...), which wine links to the
# home's, are made plain folders, and wine makes no menu entries or file associations in the home.
set -uo pipefail

prefix=$1; shift
mkdir -p "$prefix"
export WINEPREFIX=$(realpath "$prefix")
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

log=$(mktemp)
trap 'rm -f "$log"' EXIT

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -u
    (
        flock 9
        # (-2: a prefix set up before the window setting below gets it too.)
        if [ ! -f "$WINEPREFIX/.quenta-ready-2" ]; then
            wineboot -i >/dev/null 2>&1
            wine reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
            # No window manager runs on the virtual display: unmanaged windows, or wine waits for
            # one at every window it hides (seconds for each drop shadow of a message box).
            wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
            wineserver -w
            touch "$WINEPREFIX/.quenta-ready-2"
        fi
        for folder in "$WINEPREFIX"/drive_c/users/*/*; do
            if [ -L "$folder" ]; then
                rm "$folder" && mkdir "$folder"
            fi
        done
    ) 9>"$WINEPREFIX/.quenta-lock"
    wine "$@"
    status=$?
    wineserver -w
    exit $status
' wine-run "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$log" | tail -n 1)
if [ -z "$summary" ]; then
    echo "wine-run: no summary line: the program did not finish (exit status $status)" >&2
    exit 1
fi
case "$summary" in
    *" 0 failed"*) [ "$status" -eq 0 ] && exit 0 ;;
esac
echo "wine-run: $summary (exit status $status)" >&2
exit 1
