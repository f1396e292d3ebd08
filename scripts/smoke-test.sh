#!/usr/bin/env bash
# The real program as a user meets it: on an X display (Xvfb) with the test
# PulseAudio server, paste a Chinese text, press 朗读 and listen on the null
# sink's monitor until speech arrives. Leaves a screenshot and the logs in
# the artefacts folder.
#
#   smoke-test.sh PROGRAM ARTIFACTS_DIR TEXT_FILE
#
# Exit 0 when speech was heard, 77 (skipped) when a device is missing, 1 on
# failure; with TINGSHU_REQUIRE_DEVICES=1 a missing device is a failure too.
set -euo pipefail
program=$1 artifacts=$2 text=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/x-session.sh"
source "$here/lib/heard.sh"

missing() {
  echo "SKIP: $1" >&2
  [[ "${TINGSHU_REQUIRE_DEVICES:-0}" == 1 ]] && exit 1
  exit 77
}
for tool in Xvfb xdotool xclip parec pactl import od; do
  command -v "$tool" >/dev/null || missing "$tool is not installed"
done
pactl info >/dev/null 2>&1 || missing "no PulseAudio server (run under scripts/with-devices.sh)"
monitor=${TINGSHU_TEST_SINK_MONITOR:-test.monitor}
pactl list short sources | grep -q "$monitor" || missing "no source $monitor"

mkdir -p "$artifacts"
work=$(mktemp -d /tmp/tingshu-smoke.XXXXXX)
trap 'x_session_stop; rm -rf "$work"' EXIT
# The program keeps its settings there: a first run, not the user's.
export XDG_CONFIG_HOME="$work/config"

x_session_start "$work"
tingshu_start "$program" "$artifacts/smoke-tingshu.log"
title=$(xdotool getwindowname "$TINGSHU_WINDOW")
if [[ "$title" != "<< 岚竹听书2.0>>" ]]; then
  echo "FAIL: the window's caption is '$title'" >&2
  exit 1
fi

paste_text "$text"

rate=22050
parec -d "$monitor" --raw --format=s16le --rate=$rate --channels=1 >"$work/heard.raw" 2>"$work/parec.log" &
x_session_pids+=($!)
sleep 0.5
click_read

heard=0
for _ in $(seq 120); do
  sleep 1
  level=$(peak "$work/heard.raw")
  if ((level > 1000)); then
    heard=1
    break
  fi
done
sleep 1 # a word further on, so the picture shows a selection
screenshot_window "$artifacts/smoke.png" || echo "no screenshot: import failed" >&2
cp "$work/heard.raw" "$artifacts/smoke-heard.s16le" 2>/dev/null || true

if ((heard == 0)); then
  echo "FAIL: no speech arrived on $monitor within 120 s (peak $(peak "$work/heard.raw"))" >&2
  cat "$artifacts/smoke-tingshu.log" >&2
  exit 1
fi
echo "speech arrived on $monitor (peak $level); screenshot $artifacts/smoke.png"
