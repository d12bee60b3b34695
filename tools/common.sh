# Shared by run.sh and test.sh: installs what a fresh Debian 12 machine lacks.
set -euo pipefail

QUEND_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

QUEND_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-multimedia-dev
  qt6-qpa-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xdg-utils poppler-utils
  libmspack-dev mscompress
  desktop-file-utils libglib2.0-bin
  python3-holidays
  dbus-daemon python3-dbus python3-gi
  libical-dev python3-icalendar python3-vobject khal khard
  radicale vdirsyncer libsecret-1-dev libsecret-tools gnome-keyring openssl
  qt6-svg-dev clang libfontconfig-dev
)

quend_install_missing() {
  local missing=()
  for p in "${QUEND_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installiere: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# Configures and builds one build folder: quend_build DIR BUILDTYPE [cmake options...] -- [targets...]
quend_build() {
  local dir="$1" type="$2"
  shift 2
  local opts=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do opts+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  cmake -S "$QUEND_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${opts[@]}" >/dev/null
  cmake --build "$dir" -- "$@"
}
