# Shared by the script tests: a scratch folder, and failures counted rather than fatal so that one
# run reports every broken check.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Qt warns on every start without a private runtime folder (a root shell, a chroot): give it one.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
fi

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Ends the script: status 1 when any check failed, with `message` printed when none did.
finish() {
    if ((failures > 0)); then
        echo "$failures failed"
        exit 1
    fi
    echo "$1"
}
