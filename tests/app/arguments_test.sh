#!/usr/bin/env bash
# The real program ignores its command line: started with Qt's own options, files, plugin
# folders, odd bytes or thousands of arguments, it opens the same window, pixel for pixel, reads
# none of the files and says once that the arguments were ignored. The environment variables Qt
# documents for users still apply.  Usage: arguments_test.sh PATH/TO/kuku
set -u
if [[ -z ${KUKU_ON_XVFB:-} ]]; then
    KUKU_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1400x24" bash "$0" "$@"
fi
kuku=$1
source "$(dirname "$0")/checks.sh"

# A style sheet that would paint everything red, and FIFOs where a file or a plugin would be read:
# opening a FIFO that has no writer blocks, so a program that read one would never show its window.
printf '* { background: red; color: white; }\n' >"$work/style.qss"
mkfifo "$work/style.fifo"
mkdir -p "$work/plugins/platforms"
mkfifo "$work/plugins/libqxcb.so" "$work/plugins/platforms/libqxcb.so"

# Under LeakSanitizer: the buffer libdbus keeps for its connection is not ours (memcheck.supp
# says the same to Valgrind).
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Lines the toolkit itself may print on a bare machine; anything else is ours.
own_lines() { grep -v -E '^(QStandardPaths:|qt\.)' "$1" || true; }

# Starts kuku with the given arguments and waits for its window, found by its process and its
# class, which no locale can garble (a title is decoded in the caller's locale: without a UTF-8
# one, ソルビク４ matches nothing); keeps its memory map in $work/NAME.maps. Sets `title` to the
# window's title, read in C.UTF-8, and `size` to WIDTHxHEIGHT, and saves the window's pixels in
# $work/NAME.png once they equal $work/plain.png, or, without that file yet, once two shots in a
# row agree (at most $SHOTS shots, default 50). Then ends kuku; status 0 when it ended cleanly.
run() {
    local name=$1
    shift
    size="no window"
    title=""
    "$kuku" "$@" 2>"$work/$name.err" &
    local pid=$!
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --class '^kuku$' \
        2>/dev/null | head -1)
    if [[ -z $window ]]; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        return 1
    fi
    cp "/proc/$pid/maps" "$work/$name.maps"
    title=$(LC_ALL=C.UTF-8 xdotool getwindowname "$window")
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    size="${WIDTH}x${HEIGHT}"
    local expect="$work/plain.png"
    [[ -f $expect ]] || expect="$work/$name.previous.png"
    for _ in $(seq "${SHOTS:-50}"); do
        import -window "$window" "$work/$name.png" 2>/dev/null
        [[ -f $expect ]] && compare -metric AE "$expect" "$work/$name.png" null: 2>/dev/null &&
            break
        [[ -f $work/plain.png ]] || cp "$work/$name.png" "$expect"
        sleep 0.1
    done
    kill -TERM "$pid"
    wait "$pid"
}

run plain
status=$?
[[ $status -eq 0 && $size == 393x635 ]] || fail "without arguments: $size, status $status"
[[ $title == "ソルビク４" ]] || fail "without arguments: the window's title is '$title'"
[[ -z $(own_lines "$work/plain.err") ]] ||
    fail "without arguments kuku printed: $(cat "$work/plain.err")"
# The window icon is a bitmap read as PNG: start-up loads no image or icon plugin, nor Qt Svg.
plugins=$(grep -o -E '[^/]*(Svg|iconengines|imageformats)[^ ]*' "$work/plain.maps" | sort -u)
[[ -z $plugins ]] || fail "start-up loaded $plugins"

# Each case: its name, then the arguments, separated by '|'.
long=$(head -c 100000 /dev/zero | tr '\0' x)
cases=(
    "qt-options|-qwindowgeometry|200x300|-reverse|-stylesheet|$work/style.qss|-style|Windows"
    "plugins|-platformpluginpath|$work/plugins|-platform|offscreen|-plugin|evdevtablet"
    "files|-stylesheet|$work/style.fifo|-session|$work/style.fifo|$work/style.fifo"
    "window|-display|:99|-qwindowtitle|other|-qwindowicon|$work/style.fifo|-name|other"
    "x11|-geometry|100x100+50+50|-fn|monospace|-bg|red|-fg|blue|-visual|TrueColor|-ncols|2"
    "bytes||--|-|"$'\xff\xfe\x01'"|"$'\e[31m'"|$long|-reverse=1|--reverse|-REVERSE"
)

check_case() {
    local name=$1
    shift
    run "$name" "$@"
    local status=$?
    [[ $status -eq 0 ]] || fail "$name: kuku did not start and end cleanly ($size, status $status)"
    [[ $size == 393x635 ]] || fail "$name: the window is $size"
    [[ $title == "ソルビク４" ]] || fail "$name: the window's title is '$title'"
    compare -metric AE "$work/plain.png" "$work/$name.png" null: 2>/dev/null ||
        fail "$name: the window looks different"
    [[ $(own_lines "$work/$name.err") == "kuku: takes no arguments; $# ignored" ]] ||
        fail "$name: standard error was: $(own_lines "$work/$name.err")"
}

if [[ -f $work/plain.png ]]; then
    for entry in "${cases[@]}"; do
        IFS='|' read -r -a fields <<<"$entry"
        check_case "${fields[@]}"
    done
    mapfile -t many < <(seq -f '-arg%g' 5000)
    check_case many "${many[@]}"
fi

# The environment still speaks to Qt: twice the scale, twice the window.
QT_SCALE_FACTOR=2 SHOTS=0 run scaled -reverse
[[ $size == 786x1270 ]] || fail "QT_SCALE_FACTOR=2: the window is $size"

finish "all argument checks passed"
