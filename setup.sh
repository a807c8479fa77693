#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kalmo needs.
# Only missing packages are installed; apt-get update runs once, only then.
# Further packages may be named as arguments (tools/fuzz.sh adds clang's).
# It also generates the decimal-comma locale that the locale tests read in.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
  qt6-base-dev fonts-liberation2 fonts-dejavu-core
  poppler-utils
  xvfb openbox xdotool
  locales
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The numbers must read and print the same in a locale whose decimal point
# is a comma (tests/support/decimal_comma.h).
if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  echo "setup.sh: generating the locale de_DE.UTF-8"
  "${SUDO[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
