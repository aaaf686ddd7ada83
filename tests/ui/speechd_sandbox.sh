#!/usr/bin/env bash
# Runs a command against a speech-dispatcher of its own: a fresh runtime folder (so no daemon of
# the user's is reached) and a configuration that speaks through espeak-ng into ALSA's null
# device, for machines without a sound card. The daemon the command starts is ended afterwards.
# Usage: speechd_sandbox.sh COMMAND [ARGUMENT...]
set -u
sandbox=$(mktemp -d)
export XDG_RUNTIME_DIR=$sandbox/runtime XDG_CONFIG_HOME=$sandbox/config
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/speech-dispatcher"
chmod 700 "$XDG_RUNTIME_DIR"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
Timeout 5
CONF

"$@"
status=$?

pidfile=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid
if [[ -f $pidfile ]]; then
    daemon=$(cat "$pidfile")
    kill "$daemon" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$daemon" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$daemon" 2>/dev/null
fi
rm -rf "$sandbox"
exit $status
