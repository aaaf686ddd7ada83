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
# Nanoseconds on the CPU, summed over the program's threads (the scheduler's own count).
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
before=$(cpu_ns)
sleep "$seconds"
after=$(cpu_ns)
awk -v ns=$((after - before)) -v s="$seconds" \
    'BEGIN { printf "idle for %d s: %.2f ms of CPU (%.2f ms a minute)\n", s, ns / 1e6, ns / 1e6 * 60 / s }'
