#!/usr/bin/env bash
# The real program's start-up and shutdown from outside: no display, termination signals, and a
# machine without a Japanese font.  Usage: app_test.sh PATH/TO/kuku
set -u
kuku=$1
source "$(dirname "$0")/checks.sh"

# Lines the toolkit itself may print on a bare machine; anything else is ours.
own_lines() { grep -v -E '^(QStandardPaths:|qt\.|This plugin does not support)' "$1" || true; }

# Starts kuku offscreen, lets it settle, sends a signal and checks it ends cleanly and at once.
check_signal() {
    local signal=$1
    QT_QPA_PLATFORM=offscreen "$kuku" 2>"$work/err" &
    local pid=$!
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "$signal: kuku was not running"
    local start=$SECONDS
    kill "-$signal" "$pid"
    wait "$pid"
    local status=$?
    [[ $status -eq 0 ]] || fail "$signal: exit status $status"
    ((SECONDS - start <= 2)) || fail "$signal: took $((SECONDS - start)) s to end"
    [[ -z $(own_lines "$work/err") ]] || fail "$signal: printed $(own_lines "$work/err")"
}

# No display at all.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$kuku" 2>"$work/err"
status=$?
[[ $status -eq 1 ]] || fail "no display: exit status $status"
[[ $(wc -l <"$work/err") -eq 1 ]] || fail "no display: expected one line, got: $(cat "$work/err")"
grep -q "no display" "$work/err" || fail "no display: message was: $(cat "$work/err")"

check_signal TERM
check_signal INT

# No Japanese font: the program still starts, says so once, and ends cleanly.
mkdir -p "$work/fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/fonts/" 2>/dev/null
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$work/fonts</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF
FONTCONFIG_FILE="$work/fonts.conf" QT_QPA_PLATFORM=offscreen "$kuku" 2>"$work/err" &
pid=$!
sleep 1
kill -0 "$pid" 2>/dev/null || fail "no font: kuku did not start"
kill -TERM "$pid"
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "no font: exit status $status"
[[ $(grep -c "no Japanese font" "$work/err") -eq 1 ]] ||
    fail "no font: expected the notice once, stderr was: $(cat "$work/err")"

finish "all start-up and shutdown checks passed"
