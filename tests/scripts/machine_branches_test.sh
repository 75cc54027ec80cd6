#!/usr/bin/env bash
# The scripts' machine-dependent branches, each on a fake machine: stub programs
# stand in for the kernel probe, Wine's loaders and server, Xvfb, apt, dpkg, sudo,
# id, cmake, ctest, xdpyinfo and import; each logs its call and does what the row's
# machine would. The scripts run on a copy of their tree, with a PATH that holds
# the stubs and the system's harmless tools only, so no real Wine, X server, apt
# or sudo can start. Each row checks what was called and how the script ended.
#
#   tests/scripts/machine_branches_test.sh [source tree]   (default: this one)
# shellcheck disable=SC2016 # the rows' commands expand in the row's own shell
set -u
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "${1:-$here/../..}" && pwd)
scratch=$(mktemp -d)
trap '[[ -n ${KM4_KEEP-} ]] || rm -rf "$scratch"' EXIT

# --- the system's tools, without anything that a stub stands in for or that could
# install, start a server or gain root.
sys=$scratch/sys
mkdir -p "$sys"
denied=' sudo su apt apt-get apt-cache apt-mark aptitude dpkg dpkg-query id wine wine64 wine-stable
  wineserver wineboot winecfg winepath Xvfb Xorg X xdpyinfo import convert magick cmake ctest cpack
  clang make ninja '
for folder in /usr/local/bin /usr/bin /bin /usr/sbin /sbin; do
  ln -s "$folder"/* "$sys"/ 2>/dev/null # the first folder's of each name
done
for name in $denied "$sys"/wine* "$sys"/clang*; do rm -f "$sys/${name##*/}"; done

# --- one stub for every program; it acts by the name it was called by. The row's
# machine is in $FAKE: kernel (yes/no/unknown), missing (packages, one a line),
# uid, foreign (dpkg's foreign architectures), reachable (a display), xvfb-fails
# (display numbers); the stub logs to $FAKE/calls.
cat >"$scratch/stub" <<'STUB'
#!/bin/sh
# (sh, not bash: the scripts call it often, and it starts faster.)
name=${0##*/}
printf '%s %s @ DISPLAY=%s WINEPREFIX=%s\n' "$name" "$*" "${DISPLAY-}" "${WINEPREFIX-}" >>"$FAKE/calls"
libdir=$KM4_WINE_LIBDIR
for last; do :; done
# The Windows programs the scripts start, as the stub loaders play them.
run_windows() {
  case ${1-} in
    wineboot) mkdir -p "$WINEPREFIX"; : >"$WINEPREFIX/system.reg" ;;
    *km4_demo_driver.exe)
      echo "shot launcher 0 0 8 8"; read -r _; echo "shot completed 0 0 8 8"; read -r _
      echo "shot main 0 0 8 8"; read -r _; echo "exit 0" ;;
    *km4_installer_driver.exe)
      echo "shot installer-welcome 0 0 8 8"; read -r _; echo "shot uninstaller-finish 0 0 8 8"; read -r _
      echo "exit 0" ;;
    *km4_startup_probe.exe)
      for label in empty-520x222 KM4_FS9.exe KM4_FS8_update.exe empty-480x150 KM4_Launcher.exe; do
        echo "start 1 $label 100"
      done
      echo "window KM4_FS9.exe at 520x222"; echo "window KM4_FS8_update.exe at 520x222"
      echo "window KM4_Launcher.exe at 480x150"
      echo "window empty-520x222 at 520x222"; echo "window empty-480x150 at 480x150" ;;
  esac
  exit 0
}
read -r kernel <"$FAKE/kernel"
case $name in
  kernel-runs-32bit.sh)
    case $kernel in
      yes) exit 0 ;;
      no) echo "a 32-bit program does not run here: Exec format error" >&2; exit 1 ;;
      *) echo "could not test whether 32-bit programs run here: no program could be started" >&2
        exit 2 ;;
    esac ;;
  wine)
    # Debian's wine: the 32-bit loader where wine32 is there, else the 64-bit one.
    if [ -e "$libdir/wine" ]; then
      if [ "$kernel" = no ]; then
        echo "$libdir/wine: cannot execute binary file: Exec format error" >&2; exit 126
      fi
    elif [ ! -e "$libdir/wine64" ]; then
      echo "error: unable to find wine executable.  this shouldn't happen." >&2; exit 1
    fi
    run_windows "$@" ;;
  wine64) run_windows "$@" ;;
  wineserver) exit 0 ;;
  Xvfb)
    display=${1#:}
    if grep -qx "$display" "$FAKE/xvfb-fails"; then exit 1; fi
    echo $$ >>"$FAKE/xvfb.pids"
    mkdir -p "$KM4_X11_DIR/.X11-unix"
    : >"$KM4_X11_DIR/.X$display-lock"; : >"$KM4_X11_DIR/.X11-unix/X$display"
    trap 'rm -f "$KM4_X11_DIR/.X$display-lock" "$KM4_X11_DIR/.X11-unix/X$display"; exit 0' TERM INT
    while :; do sleep 1 & wait $!; done ;;
  xdpyinfo) [ -n "${2-}" ] && [ "$2" = "$(cat "$FAKE/reachable" 2>/dev/null)" ] ;;
  import) : >"$last" ;;
  id) [ "${1-}" = -u ] && cat "$FAKE/uid" ;;
  sudo) exec "$@" ;;
  dpkg-query) ! grep -qx "$last" "$FAKE/missing" && echo "install ok installed" ;;
  dpkg) [ "${1-}" = --print-foreign-architectures ] && cat "$FAKE/foreign"; exit 0 ;;
  apt-cache) printf 'wine64:\n  Installed: (none)\n  Candidate: 8.0~repack-4\n' ;;
  apt-get)
    [ "${1-}" = install ] || exit 0
    for p in "$@"; do
      case $p in -* | install) continue ;; esac
      grep -vx "$p" "$FAKE/missing" >"$FAKE/missing.new"; mv "$FAKE/missing.new" "$FAKE/missing"
      case $p in
        wine64) ln -sf "$FAKE/bin/wine64" "$libdir/wine64" ;;
        wine32:i386) ln -sf "$FAKE/bin/wine64" "$libdir/wine" ;;
      esac
    done ;;
  clang) echo 14.0.6 ;;
  cmake)
    # A build of a folder leaves the programs that the scripts look for.
    if [ "${1-}" = --build ] && [ "${2-}" != --preset ]; then
      for f in fs2004_tool/KM4_FS9.exe fs2002_tool/KM4_FS8_update.exe launcher/KM4_Launcher.exe \
        tests/standin/bin/FacMerge.exe installer/Kumonami4-Setup-1.0.0-amd64-DEMO.exe; do
        mkdir -p "$2/${f%/*}"; : >"$2/$f"
      done
    fi ;;
  ctest)
    case ${2-} in
      windows-x86) echo "100% tests passed, 0 tests failed out of 4"
        printf 'The following tests did not run:\n\t  3 - needs_a_desktop (Skipped)\n' ;;
      windows-x64) echo "100% tests passed, 0 tests failed out of 5" ;;
      *) echo "100% tests passed, 0 tests failed out of 7" ;;
    esac ;;
  release.sh) exit 0 ;;
  test_release.sh) echo "release tests: 3 passed, 0 failed" ;;
  ini_fuzz) exit 0 ;;
esac
STUB
chmod +x "$scratch/stub"

# A fresh machine: its stubs, Wine library folder, X folder and a copy of the tree.
#   machine kernel=yes|no|unknown loaders="wine wine64" missing="pkg ..." uid=N
#           sudo=yes|no display=:N reachable=:N held=N xvfb_fails="N ..."
machine() {
  local kernel=yes loaders="wine wine64" missing="" uid=0 sudo=yes held="" xvfb_fails="" setting
  unset DISPLAY
  for setting in "$@"; do
    case $setting in
      kernel=*) kernel=${setting#*=} ;;
      loaders=*) loaders=${setting#*=} ;;
      missing=*) missing=${setting#*=} ;;
      uid=*) uid=${setting#*=} ;;
      sudo=*) sudo=${setting#*=} ;;
      display=*) export DISPLAY=${setting#*=} ;;
      reachable=*) echo "${setting#*=}" >"$FAKE/reachable" ;;
      held=*) held=${setting#*=} ;;
      xvfb_fails=*) xvfb_fails=${setting#*=} ;;
    esac
  done
  export KM4_WINE_LIBDIR=$FAKE/lib/wine KM4_X11_DIR=$FAKE/x11 KM4_KERNEL_PROBE=$FAKE/bin/kernel-runs-32bit.sh
  export PATH=$FAKE/bin:$sys TMPDIR=$FAKE/tmp
  unset KM4_WINE WINELOADER WINEPREFIX
  mkdir -p "$FAKE/bin" "$KM4_WINE_LIBDIR" "$KM4_X11_DIR/.X11-unix" "$TMPDIR" "$FAKE/tree"
  local stub
  for stub in kernel-runs-32bit.sh wine wine64 wineserver Xvfb xdpyinfo import id dpkg-query dpkg \
    apt-cache apt-get clang cmake ctest; do
    ln -s "$scratch/stub" "$FAKE/bin/$stub"
  done
  [[ $sudo == yes ]] && ln -s "$scratch/stub" "$FAKE/bin/sudo"
  for stub in $loaders; do ln -s "$FAKE/bin/wine64" "$KM4_WINE_LIBDIR/$stub"; done
  echo "$kernel" >"$FAKE/kernel"
  echo "$uid" >"$FAKE/uid"
  if [[ $loaders == *"wine "* || $loaders == wine ]]; then echo i386 >"$FAKE/foreign"; else : >"$FAKE/foreign"; fi
  [[ $loaders == *wine64* ]] || missing+=" wine64"
  [[ $loaders == *"wine "* || $loaders == wine ]] || missing+=" wine32:i386"
  # shellcheck disable=SC2086 # one a line
  printf '%s\n' $missing >"$FAKE/missing"
  # shellcheck disable=SC2086
  printf '%s\n' $xvfb_fails >"$FAKE/xvfb-fails"
  [[ -z $held ]] || : >"$KM4_X11_DIR/.X$held-lock"
  # The tree: the scripts under test, and stubs for the release and the fuzz target.
  local tree=$FAKE/tree
  mkdir -p "$tree/cmake" "$tree/tests/release" "$tree/build/fuzz/fuzz" "$tree/release/New" "$tree/release/Org"
  cp -r "$src/scripts" "$tree/"
  cp "$src/cmake/wine-emulator.sh" "$tree/cmake/"
  for f in KM4_readme.txt New/README.txt Org/README.txt; do cp "$src/release/$f" "$tree/release/$f"; done
  ln -sf "$scratch/stub" "$tree/scripts/kernel-runs-32bit.sh"
  ln -sf "$scratch/stub" "$tree/scripts/release.sh"
  ln -s "$scratch/stub" "$tree/tests/release/test_release.sh"
  ln -s "$scratch/stub" "$tree/build/fuzz/fuzz/ini_fuzz"
}

passed=0 failed=0 skipped=0 rows=0
row_failures=()
fail() { row_failures+=("$*"); }

# row NAME SETTINGS COMMAND STATUS [CHECK...]
#   SETTINGS: the machine's, space-separated (see machine); COMMAND runs in the tree.
#   CHECK: call:REGEX (a logged call matches), nocall:REGEX (none does),
#          out:REGEX (a line of the output matches), last2:REGEX (the line before
#          the last does), last:REGEX (the last line does).
# Every row also checks that no stub X server is left running. The rows run four
# at a time (they mostly wait); row_results tallies them in order.
row() {
  export FAKE=$scratch/row$((rows++))
  mkdir -p "$FAKE"
  while (($(jobs -rp | wc -l) >= 4)); do wait -n; done
  run_row "$@" >"$FAKE/result" 2>&1 &
}
run_row() {
  local name=$1 settings=$2 command=$3 want_status=$4
  shift 4
  : >"$FAKE/calls"
  local row_start=$SECONDS
  # In the background: a row that crashes is not reported by this shell.
  # shellcheck disable=SC2086 # the settings are words
  (machine $settings; cd "$FAKE/tree" && exec timeout -k 2 20 bash -c "$command") >"$FAKE/out" 2>&1 </dev/null &
  wait $! 2>/dev/null
  local status=$?
  [[ -z ${KM4_ROW_TIMES-} ]] || echo "$((SECONDS - row_start)) s: $name"
  # Whatever the script did, its X servers end with it (a watchdog polls twice a
  # second, and ends the prefix's server first).
  local pid left=() tries
  for pid in $(cat "$FAKE/xvfb.pids" 2>/dev/null); do
    for ((tries = 0; tries < 30; tries++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then left+=("$pid"); kill "$pid"; fi
  done
  ((${#left[@]} == 0)) || fail "Xvfb left running (${left[*]})"
  [[ $status == "$want_status" ]] || fail "ended with $status, not $want_status"
  local check
  for check in "$@"; do
    case $check in
      call:*) grep -Eq -- "${check#call:}" "$FAKE/calls" || fail "no call matches '${check#call:}'" ;;
      nocall:*) ! grep -Eq -- "${check#nocall:}" "$FAKE/calls" ||
        fail "called: $(grep -E -m1 -- "${check#nocall:}" "$FAKE/calls")" ;;
      out:*) grep -Eq -- "${check#out:}" "$FAKE/out" || fail "no output line matches '${check#out:}'" ;;
      last2:*) tail -n2 "$FAKE/out" | head -n1 | grep -Eq -- "${check#last2:}" ||
        fail "the line before the last is '$(tail -n2 "$FAKE/out" | head -n1)'" ;;
      last:*) tail -n1 "$FAKE/out" | grep -Eq -- "${check#last:}" ||
        fail "the last line is '$(tail -n1 "$FAKE/out")'" ;;
    esac
  done
  if ((${#row_failures[@]} == 0)); then
    echo PASSED
  else
    echo "FAILED $name:"
    printf '  %s\n' "${row_failures[@]}"
    echo "  output (last lines):"; tail -n5 "$FAKE/out" | sed 's/^/    /'
  fi
}
row_results() {
  wait
  local i
  for ((i = 0; i < rows; i++)); do
    if [[ $(tail -n1 "$scratch/row$i/result" 2>/dev/null) == PASSED ]]; then
      passed=$((passed + 1))
      grep -v '^PASSED$' "$scratch/row$i/result"
    else
      failed=$((failed + 1))
      cat "$scratch/row$i/result"
    fi
  done
}

started='out:^wine environment: DISPLAY=:9[0-9] '
wine32_boot='call:^wine wineboot -i '
wine64_boot='call:^wine64 wineboot -i '
no_wine32='nocall:^wine [^@]*\.exe'
no_wine64='nocall:^wine64 '
no_apt='nocall:^(apt-get|sudo) '

# --- a kernel that runs 32-bit programs, wine32 installed: `wine` runs everything
row "32-bit kernel: test.sh boots both prefixes, runs the i686 tests and says how many" \
  "kernel=yes" "scripts/test.sh" 0 "$wine32_boot" "$no_wine64" \
  'call:^wine wineboot -i @ .*WINEPREFIX=.*/build/wine-test-x86$' 'call:^ctest --preset windows-x86' \
  "last2:^i686 build: 4 tests ran under Wine's 32-bit loader \(windows-x86\), 1 of them skipped$" \
  'last:^tests: 18 passed, 0 failed, 1 skipped$' "$no_apt"
row "32-bit kernel: demo.sh without a display runs headless" \
  "kernel=yes" "scripts/demo.sh" 0 "$wine32_boot" "$no_wine64" "$started" \
  'out:^no display reachable: running headless' 'call:^wine .*km4_demo_driver.exe .*KM4_Launcher.exe launch'
row "32-bit kernel: demo.sh on a reachable display opens the launcher there" \
  "kernel=yes display=:5 reachable=:5" "scripts/demo.sh" 0 "$wine32_boot" "$no_wine64" \
  'call:^wine .*KM4_Launcher.exe @ DISPLAY=:5 ' 'nocall:km4_demo_driver' 'call:^wineserver -w @ DISPLAY=:5 '
row "32-bit kernel: demo.sh with an unreachable display runs headless" \
  "kernel=yes display=:6 reachable=:5" "scripts/demo.sh" 0 "$wine32_boot" "$no_wine64" \
  'out:^no display reachable: running headless' 'call:km4_demo_driver.exe .* @ DISPLAY=:9'
row "32-bit kernel: demo.sh --headless ignores the display" \
  "kernel=yes display=:5 reachable=:5" "scripts/demo.sh --headless" 0 "$wine32_boot" "$no_wine64" \
  'call:km4_demo_driver.exe .* @ DISPLAY=:9' 'nocall:^xdpyinfo'
row "32-bit kernel: screenshots.sh takes its pictures" \
  "kernel=yes" "scripts/screenshots.sh" 0 "$wine32_boot" "$no_wine64" \
  'call:^import .*docs/en-launcher.png' 'call:^import .*docs/ja-fs2004-window.png' \
  'call:^import .*docs/ja-uninstaller-finish.png'
row "32-bit kernel: bench-startup.sh measures" \
  "kernel=yes" "scripts/bench-startup.sh --rounds 1" 0 "$wine32_boot" "$no_wine64" \
  'out:^KM4_FS9.exe +100.0 .* met$'

# --- a kernel that runs no 32-bit programs: the 64-bit loader runs everything
no32="kernel=no loaders=wine64"
row "no 32-bit kernel: test.sh runs no i686 test and says why" \
  "$no32" "scripts/test.sh" 0 "$wine64_boot" "$no_wine32" 'nocall:^ctest --preset windows-x86' \
  'last2:^i686 tests not run: this kernel runs no 32-bit programs \(a 32-bit program does not run here: Exec format error\)$' \
  'last:^tests: 15 passed, 0 failed, 0 skipped$'
row "no 32-bit kernel: demo.sh without a display" "$no32" "scripts/demo.sh" 0 "$wine64_boot" "$no_wine32" "$started"
row "no 32-bit kernel: demo.sh on a reachable display" "$no32 display=:5 reachable=:5" "scripts/demo.sh" 0 \
  "$wine64_boot" "$no_wine32" 'call:^wine64 .*KM4_Launcher.exe @ DISPLAY=:5 '
row "no 32-bit kernel: demo.sh with an unreachable display" "$no32 display=:6" "scripts/demo.sh" 0 \
  "$wine64_boot" "$no_wine32" 'out:^no display reachable: running headless'
row "no 32-bit kernel: demo.sh --headless" "$no32 display=:5 reachable=:5" "scripts/demo.sh --headless" 0 \
  "$wine64_boot" "$no_wine32" 'call:^wine64 .*km4_demo_driver.exe'
row "no 32-bit kernel: screenshots.sh" "$no32" "scripts/screenshots.sh" 0 "$wine64_boot" "$no_wine32" \
  'call:^import .*docs/ja-fs2002-window.png' 'call:^import .*docs/en-installer-welcome.png'
row "no 32-bit kernel: bench-startup.sh" "$no32" "scripts/bench-startup.sh --rounds 1" 0 \
  "$wine64_boot" "$no_wine32" 'out:^KM4_Launcher.exe +100.0 .* met$'
row "no 32-bit kernel, wine32 installed too: the 64-bit loader, not wine's pick" \
  "kernel=no" "scripts/demo.sh --headless" 0 "$wine64_boot" "$no_wine32"

# --- wine64 missing where the kernel runs no 32-bit programs: install-deps mends it
row "no 32-bit kernel, no wine64, no wine32: install-deps installs wine64, the demo runs on it" \
  "kernel=no loaders=" "scripts/demo.sh --headless" 0 'call:^apt-get install .* wine64 ' \
  "$wine64_boot" "$no_wine32" "$started"
row "no 32-bit kernel, no wine64, wine32 installed: install-deps installs wine64" \
  "kernel=no loaders=wine" "scripts/demo.sh --headless" 0 'call:^apt-get install .* wine64 ' \
  "$wine64_boot" "$no_wine32" "$started"
row "no 32-bit kernel, no wine64: wine-env.sh alone stops with one line naming wine64" \
  "kernel=no loaders=wine" 'set -e; source scripts/wine-env.sh; echo "went on"' 1 \
  'last:install the Debian package wine64$' 'nocall:^wine'
row "no wineserver: wine-env.sh stops with one line naming wine" \
  "kernel=yes" 'set -e; rm "$FAKE/bin/wineserver"; source scripts/wine-env.sh; echo "went on"' 1 \
  'last:^wine-env.sh: no wineserver: install the Debian package wine$'
row "the probe could not test: test.sh says so and runs the tests on the 64-bit loader" \
  "kernel=unknown" "scripts/test.sh" 0 "$wine64_boot" "$no_wine32" 'nocall:^ctest --preset windows-x86' \
  'last2:^i686 tests not run: could not test whether 32-bit programs run here' \
  'out:^wine-env.sh: could not test whether 32-bit programs run here'
row "the probe could not test, wine32 missing: install-deps says why it installs no wine32" \
  "kernel=unknown loaders=wine64" "scripts/install-deps.sh" 0 'nocall:^apt-get install.*wine32' \
  'last:^install-deps.sh: wine32:i386 not installed: could not test whether 32-bit programs run here'
row "32-bit kernel, wine32 missing: install-deps adds i386 and installs wine32" \
  "kernel=yes loaders=wine64" "scripts/install-deps.sh" 0 'call:^dpkg --add-architecture i386' \
  'call:^apt-get install .*wine32:i386'

# --- the same machine again
row "a second run: the prefix is kept, apt is asked nothing" \
  "kernel=yes missing=x11-utils" \
  'scripts/demo.sh --headless >/dev/null 2>&1 || exit 9; : >"$FAKE/calls"; scripts/demo.sh --headless' 0 \
  'nocall:wineboot' "$no_apt" 'nocall:^apt-cache ' "$started"

# --- the display: a number held by another server, a server that does not start
row "a display number held: the next one" "kernel=yes held=90" \
  'source scripts/wine-env.sh && wine_env_start build/p && wine_env_stop' 0 \
  'nocall:^Xvfb :90 ' 'call:^Xvfb :91 ' 'call:^wine wineboot -i @ DISPLAY=:91 '
row "an Xvfb that fails to start: the next number" "kernel=yes xvfb_fails=90" \
  'source scripts/wine-env.sh && wine_env_start build/p && wine_env_stop' 0 \
  'call:^Xvfb :90 ' 'call:^Xvfb :91 ' 'call:^wine wineboot -i @ DISPLAY=:91 '
row "a script that crashes after wine_env_start: its X server and the prefix's server end" \
  "kernel=yes" 'source scripts/wine-env.sh && wine_env_start build/p && kill -SEGV $$' 139 \
  "$started" 'call:^wineserver -k @ .*WINEPREFIX=.*/build/p$'
row "a script that ends with an error after wine_env_start, its EXIT trap set: all ends" \
  "kernel=yes" 'set -e; source scripts/wine-env.sh; trap wine_env_stop EXIT; wine_env_start build/p; false' 1 \
  "$started" 'call:^wineserver -k @ .*WINEPREFIX=.*/build/p$'

# --- install-deps.sh and root
row "install-deps as root: apt itself" "uid=0 missing=x11-utils" "scripts/install-deps.sh" 0 \
  'call:^apt-get update' 'call:^apt-get install -y -qq x11-utils ' 'nocall:^sudo '
row "install-deps as a user with sudo: through sudo" "uid=1000 missing=x11-utils" "scripts/install-deps.sh" 0 \
  'call:^sudo apt-get update' 'call:^sudo apt-get install -y -qq x11-utils '
row "install-deps as a user without sudo: one line saying what to install" \
  "uid=1000 sudo=no missing=x11-utils" "scripts/install-deps.sh" 1 "$no_apt" \
  'last:^install-deps.sh: missing: x11-utils \(there is no sudo'
row "install-deps as a user without sudo, nothing missing: nothing asked" \
  "uid=1000 sudo=no" "scripts/install-deps.sh" 0 "$no_apt" 'nocall:^apt-cache '

# --- the test emulator with KM4_WINE unset: the program `wine`
row "wine-emulator.sh without KM4_WINE runs the program wine" \
  "kernel=yes" 'cmake/wine-emulator.sh test.exe --flag' 0 'call:^wine test.exe --flag '
row "wine-emulator.sh without KM4_WINE, a wine function exported by a shell: still the program" \
  "kernel=yes" 'wine() { "$KM4_WINE" "$@"; }; export -f wine; cmake/wine-emulator.sh test.exe' 0 \
  'call:^wine test.exe '

row_results

# --- the real kernel probe where its temporary folder starts no program
probe=$src/scripts/kernel-runs-32bit.sh
baseline=0
TMPDIR=$scratch "$probe" 2>/dev/null || baseline=$?
mkdir -p "$scratch/noexec" "$scratch/ok"
# A folder mounted noexec, in a mount namespace of the probe's own (as root, or as
# root of a user namespace where the kernel allows one).
in_noexec_mount() {
  PROBE=$probe NOEXEC=$scratch/noexec OK=$scratch/ok timeout 20 unshare -m --map-root-user \
    bash -c 'mount -t tmpfs -o noexec tmpfs "$NOEXEC" && '"$1"
}
mount_error=$(in_noexec_mount true 2>&1) || mount_error=${mount_error:-failed}
probe_row() {  # name, command (in the mount namespace), status, output regex
  local name=$1 command=$2 want_status=$3 want_out=$4 out status=0
  if [[ -n $mount_error ]]; then
    skipped=$((skipped + 1))
    echo "SKIPPED $name: no noexec folder can be mounted here ($mount_error)"
    return
  fi
  out=$(in_noexec_mount "$command" 2>&1) || status=$?
  if [[ $status == "$want_status" && $out =~ $want_out ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $name: ended with $status (want $want_status), said '$out' (want /$want_out/)"
  fi
}
if ((baseline > 1)); then
  failed=$((failed + 1))
  echo "FAILED the probe in an ordinary folder could not test (status $baseline)"
fi
probe_row "probe: TMPDIR mounted noexec, the fallback folder starts programs: the kernel's own answer" \
  'TMPDIR=$NOEXEC "$PROBE" "$OK"' "$baseline" '^(a 32-bit program does not run here: Exec format error)?$'
probe_row "probe: no folder starts programs: could not test, and why (exit 2)" \
  'TMPDIR=$NOEXEC "$PROBE" "$NOEXEC"' 2 \
  '^could not test whether 32-bit programs run here: .*Permission denied'
# Without a mount: a TMPDIR that is no folder.
out=$(TMPDIR=$scratch/stub "$probe" "$scratch/ok" 2>&1)
status=$?
if [[ $status == "$baseline" ]]; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAILED probe: TMPDIR no folder: ended with $status (want $baseline), said '$out'"
fi

echo "machine branch tests: $passed passed, $failed failed, $skipped skipped"
((failed == 0))
