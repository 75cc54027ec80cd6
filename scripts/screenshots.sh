#!/usr/bin/env bash
# Pictures of the setup tools for the documentation, taken on a virtual display:
# docs/main-window.png (KM4_FS9.exe's main window, idle, on the demo
# installation), docs/support-dialog.png (its support dialog),
# docs/fs2002-window.png (KM4_FS8_update.exe's main window) and
# docs/airport-dialog.png (its airport dialog, two airports checked).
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
cmake --build "$build" --target KM4_FS9 KM4_FS8_update facmerge_standin km4_demo_driver \
  km4_wine_warmup -j "$(nproc)"
exe=$build/fs2004_tool/KM4_FS9.exe
driver=$build/tests/gui/km4_demo_driver.exe
warmup=$build/tests/gui/km4_wine_warmup.exe

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
# shellcheck source=scripts/demo-installation.sh
source scripts/demo-installation.sh
trap wine_env_stop EXIT
# A demo left open earlier holds the prefix's server; the demo prefix is ours to reset.
{ export WINEPREFIX="$root/build/demo/wine"; wineserver -k && wineserver -w; } >/dev/null 2>&1 || true
wine_env_start "$root/build/demo/wine" "$warmup"
demo_install "$root/build/demo"
mkdir -p docs

demo_shot_file() {
  case $1 in
    main) echo docs/main-window.png ;;
    support) echo docs/support-dialog.png ;;
  esac
}
demo_fs2002_shot_file() {
  case $1 in
    main) echo docs/fs2002-window.png ;;
    airports) echo docs/airport-dialog.png ;;
  esac
}
demo_on_line() { [[ $1 != "error "* ]] || echo "screenshots.sh: ${1#error }" >&2; }
status=0
demo_drive "$driver" "$exe" support || status=1
[[ $demo_tool_exit == 0 ]] || status=1

demo_install_fs2002 "$root/build/demo" "$build/fs2002_tool/KM4_FS8_update.exe" \
  "$build/tests/standin/bin/FacMerge.exe"
demo_shot_file() { demo_fs2002_shot_file "$@"; }
demo_drive "$driver" "$demo_tool" airports || status=1
[[ $demo_tool_exit == 0 ]] || status=1
exit "$status"
