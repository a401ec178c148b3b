#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Orvex need.
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev qt6-translations-l10n
  dbus dbus-x11 xvfb xauth fonts-dejavu-core locales
  gtkwave librsvg2-bin clang libclang-rt-14-dev poppler-utils
  python3-dbus python3-gi libglib2.0-bin systemd
  libmodbus-dev python3-pymodbus mbpoll
  nlohmann-json3-dev libzip-dev gcovr)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
# A Spanish locale, so that the tests also run where numbers are written with a
# decimal comma, as on a Spanish desktop.
if ! locale -a 2>/dev/null | grep -qi '^es_ES\.utf-\?8$'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO localedef -i es_ES -f UTF-8 es_ES.UTF-8
fi
# The decimal-comma tests fail in CI without it, rather than skip.
if ! locale -a 2>/dev/null | grep -qi '^es_ES\.utf-\?8$'; then
  echo "setup-debian.sh: the locale es_ES.UTF-8 could not be made" >&2
  exit 1
fi
