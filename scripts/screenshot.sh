#!/usr/bin/env bash
# Takes the README's picture: the real program on Xvfb, reading a passage of
# 论语 with the spoken word selected.
#
#   scripts/screenshot.sh [PROGRAM] [OUTPUT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
program=${1:-$root/build/tingshu}
output=${2:-$root/docs/screenshot.png}

# Speech needs an audio server: the test one, unless one is given.
if [[ -z "${PULSE_SERVER:-}" ]]; then
  exec "$here/with-devices.sh" "$0" "$program" "$output"
fi
source "$here/lib/x-session.sh"

work=$(mktemp -d /tmp/tingshu-shot.XXXXXX)
trap 'x_session_stop; rm -rf "$work"' EXIT
corpus=${TINGSHU_CORPUS:-$root/tests/corpus}
head -n 12 "$corpus/lunyu.utf8.txt" >"$work/text.txt"

x_session_start "$work"
tingshu_start "$program" "$work/tingshu.log"
paste_text "$work/text.txt"
click_read
sleep 4 # a few words in
mkdir -p "$(dirname "$output")"
screenshot_window "$output"
echo "saved $output"
