#!/usr/bin/env bash
# Runs a command with the devices a test needs and no hardware: a private
# PulseAudio server with a null sink named "test" (its monitor is
# "test.monitor"), and Qt's offscreen platform for widget tests. Tests that
# need a real X display start Xvfb themselves (xvfb-run).
set -euo pipefail

dir=$(mktemp -d /tmp/tingshu-devices.XXXXXX)
mkdir -p "$dir/runtime" "$dir/pulse"
chmod 700 "$dir/runtime" "$dir/pulse"
export XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/pulse" HOME="${HOME:-$dir}"
pulseaudio --daemonize=no --exit-idle-time=-1 -n --disallow-exit --realtime=no --high-priority=no --log-target=file:"$dir/pulse.log" \
  --load="module-null-sink sink_name=test rate=22050 channels=1" \
  --load="module-native-protocol-unix socket=$dir/pulse.sock auth-anonymous=1" \
  >/dev/null 2>&1 &
pulse_pid=$!
cleanup() {
  kill "$pulse_pid" 2>/dev/null || true
  wait "$pulse_pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

export PULSE_SERVER="unix:$dir/pulse.sock"
for _ in $(seq 100); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.05
done
if ! pactl info >/dev/null 2>&1; then
  echo "with-devices: the private PulseAudio server did not start; audio tests will skip" >&2
  cat "$dir/pulse.log" >&2 || true
fi
pactl set-default-sink test >/dev/null 2>&1 || true

# The offscreen screen is 1280x900 like a common laptop's, not Qt's default
# 800x600, which is smaller than the main window's design: windows open at
# their designed size, as on the desktops they are made for.
cat >"$dir/screen.json" <<'JSON'
{ "screens": [ { "name": "test", "x": 0, "y": 0, "width": 1280, "height": 900,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
export TINGSHU_OFFSCREEN_CONFIG="$dir/screen.json"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen:configfile=$dir/screen.json}"
export TINGSHU_TEST_SINK_MONITOR=test.monitor
# No test talks to the desktop's own session bus: one that needs a bus runs on
# a private one (scripts/with-session-bus.sh), and the rest run without.
unset DBUS_SESSION_BUS_ADDRESS
"$@"
