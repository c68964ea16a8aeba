#!/usr/bin/env bash
# Installs the Debian 12 packages Zorvek builds, tests and runs with. Safe to run again: it only
# calls apt-get when something is missing.
set -euo pipefail

packages=(
    g++ make cmake ninja-build pkg-config ccache
    lld   # links the test programs faster (the default linker where it is missing)
    qt6-base-dev qt6-charts-dev qt6-httpserver-dev qt6-svg-dev qt6-websockets-dev qt6-qpa-plugins
    libqt6opengl6-dev libgl-dev
    libsodium-dev nlohmann-json3-dev libsimdjson-dev libbenchmark-dev
    libfontconfig-dev   # the font configuration is loaded ahead at start-up
    libxcb1-dev         # bench_startup keeps its own connection to the display
    xvfb xauth xdotool imagemagick fonts-noto-cjk
    dbus-daemon at-spi2-core   # the test with the accessibility bridge running (scripts/with_atspi.sh)
    qt6-translations-l10n
    fonts-khmeros   # Khmer text of the localisation demo page
    valgrind        # scripts/memcheck.sh
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "deps: not root and no sudo; install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
echo "deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
