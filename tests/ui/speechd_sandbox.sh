#!/usr/bin/env bash
# Runs a command that turns the voice on, on a machine set up as MACHINE says, against a
# speech-dispatcher of its own: a fresh runtime folder (so no daemon of the user's is reached) and
# a configuration that speaks into ALSA's null device, for machines without a sound card. The
# daemon the command starts is ended afterwards. MACHINE is what the user's system would have:
#   espeak-ng       speech-dispatcher with espeak-ng, whose voices include Japanese
#   no-synthesizer  speech-dispatcher with no synthesizer, only its dummy module (all it finds
#                   when no synthesizer package is installed), which it lists to no client: Qt
#                   finds no output module and no voice
#   no-daemon       a speech-dispatcher that cannot be started
#   no-engine       no text-to-speech plug-in where Qt's plug-in loader looks: the command runs
#                   as a copy, beside a qt.conf whose plug-in folder holds the platform plug-ins
#                   and no texttospeech folder
# Afterwards it checks that the daemon ran, or never ran, as MACHINE has it, so that a case
# cannot pass on a state other than its own.
# Usage: speechd_sandbox.sh MACHINE COMMAND [ARGUMENT...]
set -u
machine=$1
shift
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export XDG_RUNTIME_DIR=$sandbox/runtime XDG_CONFIG_HOME=$sandbox/config
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/speech-dispatcher"
chmod 700 "$XDG_RUNTIME_DIR"
# A module named in the configuration is the only one the daemon starts.
module='AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng'
daemon_runs=yes
command=("$@")
case $machine in
espeak-ng) ;;
no-synthesizer)
    module='AddModule "dummy" "sd_dummy"
DefaultModule dummy'
    ;;
no-daemon)
    # What libspeechd starts when no daemon answers.
    export SPEECHD_CMD=/nonexistent
    daemon_runs=no
    ;;
no-engine)
    # Qt looks for plug-ins in the folder qt.conf names and in the program's own folder; the
    # copy's folder holds nothing else, and the build tree is linked in around it, so that the
    # copy still finds the speech module where the program looks for it.
    unset QT_PLUGIN_PATH
    program=$(realpath "$1")
    tree=$(dirname "$(dirname "$program")")
    copy=$sandbox/tree/$(basename "$(dirname "$program")")
    mkdir -p "$copy" "$sandbox/plugins"
    for entry in "$tree"/*; do
        [[ $entry == "$(dirname "$program")" ]] || ln -s "$entry" "$sandbox/tree/"
    done
    cp "$program" "$copy/"
    plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
    ln -s "$plugins/platforms" "$sandbox/plugins/platforms"
    printf '[Paths]\nPlugins = %s\n' "$sandbox/plugins" >"$copy/qt.conf"
    command=("$copy/$(basename "$program")" "${@:2}")
    daemon_runs=no
    ;;
*)
    echo "speechd_sandbox.sh: no machine called $machine" >&2
    exit 2
    ;;
esac
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "alsa"
AudioALSADevice "null"
$module
Timeout 5
CONF

"${command[@]}"
status=$?

pidfile=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid
if [[ -f $pidfile ]]; then
    daemon=$(cat "$pidfile")
    kill "$daemon" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$daemon" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$daemon" 2>/dev/null
fi
# The daemon leaves its log folder behind whenever it started.
if [[ $daemon_runs == yes && ! -d $XDG_RUNTIME_DIR/speech-dispatcher/log ]]; then
    echo "FAIL: $machine: the command never started speech-dispatcher"
    status=1
elif [[ $daemon_runs == no && -e $XDG_RUNTIME_DIR/speech-dispatcher ]]; then
    echo "FAIL: $machine: speech-dispatcher was started"
    status=1
fi
exit $status
