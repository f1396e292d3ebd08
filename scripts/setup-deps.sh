#!/usr/bin/env bash
# Installs the Debian 12 packages the reader needs to build, run and test.
# Quiet and quick when everything is already there: dpkg is asked first,
# apt-get only runs for what is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config clang
  qt6-base-dev qt6-multimedia-dev qt6-tools-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6
  # reading exported audio files back as other programs do (format tests)
  ffmpeg
  libespeak-ng-dev espeak-ng-data espeak-ng libsndfile1-dev libpulse-dev libfontconfig-dev
  # audiobook tags and chapters
  libtag1-dev
  # MP3 and Opus encoded in the render workers, joined into Ogg or behind a Xing frame
  libmp3lame-dev libopus-dev libogg-dev libvorbis-dev
  # Qt's own dialogs in Chinese
  qt6-translations-l10n
  # the Traditional Chinese interface, made at build time: lupdate and lrelease,
  # OpenCC's s2twp conversion, and Python for the step between them
  qt6-l10n-tools opencc python3
  # e-books: EPUB archives, and HTML pages read as browsers read them
  libzip-dev libxml2-dev
  # the Mandarin front end: readings and word frequencies its index is
  # compiled from, and traditional-to-simplified lookup (also at run time)
  rime-data-terra-pinyin python3-jieba libopencc-dev libopencc-data
  # the listener's dictionary: its regular expressions, with limits on their work
  libpcre2-dev
  # fonts that stand in for the Song and Kai faces of the user interface
  fonts-noto-cjk fonts-arphic-uming fonts-arphic-ukai
  # sound and display for running and testing without hardware
  pulseaudio pulseaudio-utils xvfb xauth xdotool xclip
  # the start-up benchmark: a window manager on Xvfb, and a small Qt 6 program
  # (pixeltool) to compare the start-up with, watched through XCB
  openbox qt6-tools-dev-tools libxcb1-dev
  # the Wayland smoke test: a headless compositor and Qt's Wayland platform
  weston qt6-wayland
  # screenshots of the real window (smoke test, README picture)
  imagemagick
  # the desktop's buses in tests: a private session bus (dbus-run-session),
  # the media-player tool, the accessibility bus and its Python client, and the
  # notification tool
  dbus dbus-x11 playerctl at-spi2-core python3-pyatspi libnotify-bin
  # desktop integration and packaging checks
  appstream desktop-file-utils dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
