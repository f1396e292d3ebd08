#!/usr/bin/env bash
# Runs a command on a private D-Bus session bus of its own (dbus-run-session),
# so that what it puts on the bus meets no other program, and no other test.
# Where dbus-run-session is missing the command runs with no session bus at
# all: the tests that need one then skip, or fail where every device is
# required (TINGSHU_REQUIRE_DEVICES=1).
set -euo pipefail
if command -v dbus-run-session >/dev/null 2>&1; then
  exec dbus-run-session -- "$@"
fi
echo "with-session-bus: dbus-run-session is not installed; running without a session bus" >&2
unset DBUS_SESSION_BUS_ADDRESS
exec "$@"
