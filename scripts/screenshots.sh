#!/usr/bin/env bash
# Pictures of KM4_FS9.exe for the documentation, taken on a virtual display:
# docs/main-window.png (the main window, idle, on the demo installation) and
# docs/support-dialog.png (the support dialog over it).
#
#   scripts/screenshots.sh
#
# Builds what it needs (windows-x64; KM4_BUILD_DIR picks another build folder of
# that preset) and uses the demo installation of scripts/demo.sh in build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh
build=${KM4_BUILD_DIR:-$root/build/windows-x64}
cmake --preset windows-x64 -B "$build" >/dev/null
cmake --build "$build" --target KM4_FS9 km4_demo_driver -j "$(nproc)"
exe=$build/fs2004_tool/KM4_FS9.exe
driver=$build/tests/gui/km4_demo_driver.exe

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
# shellcheck source=scripts/demo-installation.sh
source scripts/demo-installation.sh
trap wine_env_stop EXIT
# A demo left open earlier holds the prefix's server; the demo prefix is ours to reset.
{ export WINEPREFIX="$root/build/demo/wine"; wineserver -k && wineserver -w; } >/dev/null 2>&1 || true
wine_env_start "$root/build/demo/wine"
demo_install "$root/build/demo"
mkdir -p docs

declare -A picture=([main]=docs/main-window.png [support]=docs/support-dialog.png)
coproc DRIVER { wine "$driver" "$exe" support 2>&1; }
# shellcheck disable=SC2153 # DRIVER_PID is set by coproc
driver_pid=$DRIVER_PID
exec {from_driver}<&"${DRIVER[0]}" {to_driver}>&"${DRIVER[1]}"
status=1
while IFS= read -r line <&"$from_driver"; do
  line=${line%$'\r'}
  case $line in
    "shot "*)
      read -r _ name left top width height <<<"$line"
      sleep 0.3 # let the window finish painting
      import -display "$DISPLAY" -window root -crop "${width}x${height}+${left}+${top}" +repage \
        "${picture[$name]}"
      echo "${picture[$name]}: ${width}x${height}"
      echo >&"$to_driver"
      ;;
    "exit 0") status=0 ;;
    "error "*) echo "screenshots.sh: ${line#error }" >&2 ;;
  esac
done
wait "$driver_pid" || status=1
exit "$status"
