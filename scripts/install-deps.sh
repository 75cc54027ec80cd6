#!/usr/bin/env bash
# Installs, from Debian's packages (Debian 12 or 13), every tool the build, the
# tests, the demo and the screenshots use, when any of them is missing. Safe to
# run again: with everything there it asks apt nothing. As a user, through sudo.
# KM4_WINE_LIBDIR and KM4_KERNEL_PROBE as for scripts/wine-env.sh.
set -euo pipefail

packages=(
  cmake g++ make                                        # the native build
  googletest libgtest-dev                               # tests: sources for Windows, library for Linux
  libbenchmark-dev pkg-config libinih-dev libsimpleini-dev  # the benchmark (inih found through pkg-config)
  clang                                                 # the fuzz target (its libFuzzer runtime below)
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix   # the Windows programs and their tests
  g++-mingw-w64-i686-win32                              # the programs that ship (no libwinpthread)
  wine fonts-wine xvfb fonts-ipafont-gothic             # running them: tests, demo, screenshots
  imagemagick x11-utils                                 # demo and screenshots: import, xdpyinfo
  zip unzip                                             # the release's zip and its test
  nsis                                                  # the installer (makensis)
)

# As root, apt itself; otherwise through sudo. Without sudo, before anything is
# asked of apt, one line saying what is missing (only when something is).
root_cmd=()
need_root() {  # what is missing
  if [[ $(id -u) -eq 0 ]]; then
    root_cmd=()
  elif command -v sudo >/dev/null; then
    root_cmd=(sudo)
  else
    echo "install-deps.sh: missing: $1 (there is no sudo: run this as root, or install sudo)" >&2
    exit 1
  fi
}
updated=0
# Wine's loaders are looked for here.
wine_libdir=${KM4_WINE_LIBDIR:-/usr/lib/wine}
kernel_probe=${KM4_KERNEL_PROBE:-$(dirname "$0")/kernel-runs-32bit.sh}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

update_lists() {
  ((updated)) && return 0
  "${root_cmd[@]}" apt-get update -qq
  updated=1
}

# Installs those of the named packages that are missing; reads the package lists once.
install_missing() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  ((${#missing[@]})) || return 0
  need_root "${missing[*]}"
  echo "installing: ${missing[*]}"
  update_lists
  DEBIAN_FRONTEND=noninteractive "${root_cmd[@]}" apt-get install -y -qq "${missing[@]}"
}

install_missing "${packages[@]}"

# libFuzzer comes with the compiler runtime of the installed clang's own version.
clang_major=$(clang -dumpversion | cut -d. -f1)
install_missing "libclang-rt-${clang_major}-dev"

# Debian 12 ships Wine's 64-bit loader apart, as wine64: the 64-bit programs
# need it, and where the kernel runs no 32-bit programs it is the only loader that
# starts. Where that is no package of its own, wine itself runs 64-bit programs.
# Asked whenever the loader is missing, the package lists read first if need be.
wine64_candidate() {
  [[ $(apt-cache policy wine64 2>/dev/null | sed -n 's/^ *Candidate: //p') =~ ^[0-9] ]]
}
if [[ ! -x $wine_libdir/wine64 ]] && ! installed wine64; then
  if ! wine64_candidate && ((!updated)); then
    need_root wine64
    update_lists
  fi
  if wine64_candidate; then install_missing wine64; fi
fi

# Wine's 32-bit half runs the i686 programs, the ones that ship, in the tests;
# only where the kernel runs 32-bit programs at all (scripts/test.sh says so
# where it does not). Debian's i386 packages come through multiarch.
if ! installed wine32:i386; then
  kernel=0
  reason=$("$kernel_probe" 2>&1) || kernel=$?
  if ((kernel == 0)); then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      need_root "wine32:i386 (and the i386 architecture)"
      echo "adding the i386 architecture for wine32"
      "${root_cmd[@]}" dpkg --add-architecture i386
      updated=0
    fi
    install_missing wine32:i386
  elif ((kernel != 1)); then
    echo "install-deps.sh: wine32:i386 not installed: $reason" >&2
  fi
fi
