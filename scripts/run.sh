#!/usr/bin/env bash
# Installs what is missing, builds Quibo, copies its two programs into
# build/Quibo and starts it from there under Wine: on your display when there
# is one, else on a private Xvfb display that nobody can see. Arguments go to
# quibo.exe (for example -p for a portable data folder beside the program).
# When Quibo ends, only what this script started ends with it: other
# programs run in the same Wine prefix go on. Run again while Quibo runs, it
# hands over to the running Quibo, which opens its Configure dialog.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIBO_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target quibo quibo-install-helper
. "$root/scripts/wine-session.sh"

# Quibo runs from a folder that holds only its two programs, as an installed
# copy does: its program folder is where it looks for plug-ins (plugins64),
# the install helper and its portable data, and the build's bin folder holds
# the test programs and their folders. Each program is copied in under a
# temporary name and renamed into place, so a Quibo running from there keeps the
# file it started from.
program_folder=$build/Quibo
mkdir -p "$program_folder"
for program in quibo.exe quibo-install-helper.exe; do
    if ! cmp -s "$build/bin/$program" "$program_folder/$program"; then
        cp "$build/bin/$program" "$program_folder/.$program.new"
        mv -f "$program_folder/.$program.new" "$program_folder/$program"
    fi
done

# Whether a quibo.exe runs in this Wine prefix (the one this script started
# has ended when this is asked). Wine's tasklist lists nothing, so the
# processes are read where Linux keeps them: a Windows program under Wine is
# a process whose command line starts with the program's path.
quibo_runs() {
    local process program environment
    for process in /proc/[0-9]*; do
        IFS= read -r -d '' program <"$process/cmdline" 2>/dev/null || continue
        case ${program,,} in
            quibo.exe | */quibo.exe | *\\quibo.exe) ;;
            *) continue ;;
        esac
        environment=$(tr '\0' '\n' <"$process/environ" 2>/dev/null) || continue
        [[ $'\n'$environment$'\n' == *$'\n'"WINEPREFIX=$WINEPREFIX"$'\n'* ]] && return 0
    done
    return 1
}

wine_session_start "$build/wineprefix" user
echo "Wine prefix: $WINEPREFIX"
echo "  (start a program to paste into with: WINEPREFIX=$WINEPREFIX wine notepad)"
echo "Starting Quibo ($program_folder/quibo.exe); it runs until you choose Exit in its tray menu."
wine "$program_folder/quibo.exe" "$@" && status=0 || status=$?
# The program's own normal end is exit code 1; this script answers 0 for it,
# as a script that ran well does. Quibo ends with 0 both when it hands its
# start over to a Quibo already running (which then opens its Configure
# dialog, or takes the plug-in install request given) and when it cannot
# start at all; only the running Quibo tells the two apart.
case $status in
    1) echo "Quibo ended normally (its exit code 1)."; exit 0 ;;
    0)
        if quibo_runs; then
            echo "Quibo already runs in this Wine prefix: this start handed over to it (it opens its Configure dialog, or takes the install request given) and ended (exit code 0)."
            exit 0
        fi
        echo "Quibo ended at once (exit code 0) and no Quibo runs: it could not start."
        exit 1
        ;;
    *) echo "Quibo ended with exit code $status." ;;
esac
exit $status
