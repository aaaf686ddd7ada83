#!/usr/bin/env bash
# CPU time the program uses while it sits idle with its window open, over one minute (or the
# number of seconds given).  Usage: idle_cpu.sh PATH/TO/kuku [SECONDS]
set -eu
kuku=$1
seconds=${2:-60}
[[ -n ${DISPLAY:-} ]] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$kuku" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
sleep 3 # past start-up
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
echo "idle for $seconds s: $(((after - before) * 1000 / hz)) ms of CPU (resolution $((1000 / hz)) ms)"
