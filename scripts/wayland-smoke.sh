#!/usr/bin/env bash
# The main window under Wayland, as on a Wayland desktop: a headless weston
# compositor, Qt's Wayland platform and the test PulseAudio server. Runs the
# test program (which shows the window, puts in a text and presses 朗读) and
# listens on the null sink's monitor until speech arrives. Leaves the window's
# picture and the logs in the artefacts folder.
#
#   wayland-smoke.sh TEST_PROGRAM ARTIFACTS_DIR
#
# Exit 0 when the window appeared and speech was heard, 77 (skipped) when a
# device is missing or weston cannot start, 1 on failure; with
# TINGSHU_REQUIRE_DEVICES=1 a missing device is a failure too.
set -euo pipefail
program=$1 artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/heard.sh"

missing() {
  echo "SKIP: $1" >&2
  [[ "${TINGSHU_REQUIRE_DEVICES:-0}" == 1 ]] && exit 1
  exit 77
}
for tool in weston parec pactl od; do
  command -v "$tool" >/dev/null || missing "$tool is not installed"
done
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null \
  || missing "Qt's Wayland platform is not installed (qt6-wayland)"
pactl info >/dev/null 2>&1 || missing "no PulseAudio server (run under scripts/with-devices.sh)"
monitor=${TINGSHU_TEST_SINK_MONITOR:-test.monitor}
pactl list short sources | grep -q "$monitor" || missing "no source $monitor"

mkdir -p "$artifacts"
work=$(mktemp -d /tmp/tingshu-wayland.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A runtime folder of the compositor's own: weston wants it private (0700).
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tingshu-wayland
weston --backend=headless-backend.so --socket="$socket" --width=1280 --height=900 \
  --idle-time=0 --no-config >"$artifacts/wayland-weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [[ -S "$XDG_RUNTIME_DIR/$socket" ]] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -S "$XDG_RUNTIME_DIR/$socket" ]]; then
  cat "$artifacts/wayland-weston.log" >&2
  missing "weston's headless compositor did not start"
fi

rate=22050
parec -d "$monitor" --raw --format=s16le --rate=$rate --channels=1 >"$work/heard.raw" 2>"$work/parec.log" &
pids+=($!)
sleep 0.5

status=0
WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland TINGSHU_ARTIFACTS="$artifacts" \
  "$program" >"$artifacts/wayland-smoke.log" 2>&1 || status=$?
cat "$artifacts/wayland-smoke.log"
((status == 0)) || { echo "FAIL: the window under Wayland (exit $status)" >&2; exit 1; }

level=$(peak "$work/heard.raw")
if ((level <= 1000)); then
  echo "FAIL: no speech arrived on $monitor under Wayland (peak $level)" >&2
  exit 1
fi
echo "speech arrived on $monitor under Wayland (peak $level); picture $artifacts/wayland.png"
