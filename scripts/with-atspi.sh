#!/usr/bin/env bash
# Runs a command with an accessibility (AT-SPI) bus of its own, on the session
# bus it is given (run it inside scripts/with-session-bus.sh), and with Qt's
# accessibility on whether or not a screen reader asked for it. Without
# at-spi-bus-launcher the command runs without one, and the tests that need it
# skip, or fail where every device is required.
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
if [[ ! -x $launcher || -z ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
  echo "with-atspi: no at-spi-bus-launcher or no session bus; running without an AT-SPI bus" >&2
  exec "$@"
fi
"$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
cleanup() {
  kill "$launcher_pid" 2>/dev/null || true
  wait "$launcher_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1; then
    break
  fi
  sleep 0.05
done
export TINGSHU_ATSPI_BUS=1
"$@"
