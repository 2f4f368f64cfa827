#!/usr/bin/env bash
# Installs what the build needs (Debian, as root) and configures the build folder.
# Sourced by ./test and ./run.
set -euo pipefail

XOQ_PACKAGES=(cmake g++ ninja-build pkg-config ccache qt6-base-dev libqt6svg6 libgl-dev libgtest-dev libgmock-dev
  libbenchmark-dev librapidcheck-dev libfftw3-dev libzip-dev libpugixml-dev libusb-1.0-0-dev umockdev libumockdev-dev fonts-wqy-microhei fonts-liberation poppler-utils
  libreoffice-writer-nogui libreoffice-calc-nogui)

xoq_install() {
  local missing=()
  for p in "${XOQ_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

xoq_configure() {
  local build="$1"
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$XOQ_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  fi
}
