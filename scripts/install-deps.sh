#!/usr/bin/env bash
# Installs, from Debian's packages, every tool the build, the tests and the demo
# use, when any of them is missing. Safe to run again.
set -euo pipefail

packages=(
  cmake g++ make pkg-config googletest libgtest-dev libbenchmark-dev libinih-dev libsimpleini-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64 xvfb openbox imagemagick fonts-ipafont-gothic x11-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
