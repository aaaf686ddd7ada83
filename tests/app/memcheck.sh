#!/usr/bin/env bash
# Runs the real program under Valgrind's memcheck on a virtual X display, and drives it with
# real clicks through a start, a timed drill, a step drill and おわる. Passes when memcheck finds
# no error and nothing definitely lost.  Usage: memcheck.sh PATH/TO/kuku
set -u
kuku=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT; [[ -n ${KEEP_LOG:-} ]] && trap - EXIT
# Qt warns on every start without a private runtime folder (a root shell, a chroot): give it one.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
fi

cat >"$work/drive.sh" <<'DRIVE'
set -u
valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite \
    --suppressions="$SUPPRESSIONS" --child-silent-after-fork=yes --error-exitcode=42 --log-file="$LOG" "$KUKU" &
program=$!
# Found by its process and class: the title would be decoded in the caller's locale.
window=$(timeout 120 xdotool search --sync --onlyvisible --pid "$program" --class '^kuku$' | head -1)
[[ -n $window ]] || { echo "the window did not appear"; kill $program; exit 1; }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "$3"; }
sleep 3
click 295 507 4   # タイマーで: a timed drill, a few ticks
for _ in 1 2 3 4 5; do click 295 580 1; done   # ひとつずつ: a step drill
click 295 392 0   # おわる
wait $program
DRIVE

SUPPRESSIONS="$here/memcheck.supp" LOG="$work/memcheck.log" KUKU="$kuku" \
    xvfb-run -a -s "-screen 0 640x720x24" bash "$work/drive.sh"
status=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost" "$work/memcheck.log"
if [[ $status -ne 0 ]]; then
    echo "memcheck failed (status $status):"
    cat "$work/memcheck.log"
    exit 1
fi
echo "memcheck: no errors, nothing definitely lost"
