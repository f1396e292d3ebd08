# Shared by the smoke test and the screenshot script: the real program on a
# private X display (Xvfb), the way a user sees it. Source it, then call
# x_session_start DIR, tingshu_start PROGRAM, paste_text FILE, click_control ...
# Everything started here is stopped by x_session_stop (set as an EXIT trap).

x_session_pids=()

x_session_stop() {
  local pid
  for pid in "${x_session_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${x_session_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  x_session_pids=()
}

# Starts Xvfb on a free display of its own choosing and exports DISPLAY.
x_session_start() {
  local dir=$1
  : >"$dir/display"
  Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$dir/display" 2>"$dir/xvfb.log" &
  x_session_pids+=($!)
  local _
  for _ in $(seq 100); do
    [[ -s "$dir/display" ]] && break
    sleep 0.1
  done
  [[ -s "$dir/display" ]] || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
}

# Starts the program on the display and waits for its main window; sets TINGSHU_WINDOW.
tingshu_start() {
  local program=$1 log=$2
  QT_QPA_PLATFORM=xcb "$program" >"$log" 2>&1 &
  x_session_pids+=($!)
  TINGSHU_WINDOW=$(timeout 60 xdotool search --sync --onlyvisible --name '岚竹听书' | head -n 1)
  [[ -n "$TINGSHU_WINDOW" ]] || { echo "the main window did not appear" >&2; cat "$log" >&2; return 1; }
  # Laid out in twips: the client area is 13230 twips wide, whatever the DPI.
  eval "$(xdotool getwindowgeometry --shell "$TINGSHU_WINDOW")"
  TWIP_SCALE_NUM=$WIDTH
  TWIP_SCALE_DEN=13230
}

# Clicks the middle of a control given by its twips rectangle in the window.
click_twips() {
  local left=$1 top=$2 width=$3 height=$4
  local x=$(((left + width / 2) * TWIP_SCALE_NUM / TWIP_SCALE_DEN))
  local y=$(((top + height / 2) * TWIP_SCALE_NUM / TWIP_SCALE_DEN))
  xdotool mousemove --window "$TINGSHU_WINDOW" "$x" "$y" click 1
  sleep 0.3
}

click_read() { click_twips 8760 360 795 495; }
# The text area lies in the panel at (60, 1080), itself at (180, 240) there.
click_text_area() { click_twips $((60 + 180)) $((1080 + 240)) 12840 6915; }

# Puts the file's text into the text area through the clipboard, as a user pastes.
paste_text() {
  local file=$1
  xclip -quiet -selection clipboard -i <"$file" >/dev/null 2>&1 &
  x_session_pids+=($!)
  sleep 0.5
  click_text_area
  xdotool key --clearmodifiers ctrl+v
  sleep 1
}

# Saves a picture of the main window.
screenshot_window() {
  import -window "$TINGSHU_WINDOW" "$1"
}
