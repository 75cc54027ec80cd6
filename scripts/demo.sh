#!/usr/bin/env bash
# Runs the FS2004 setup tool, KM4_FS9.exe, on a demo installation under Wine;
# with "fs2002", the FS2002 setup tool, KM4_FS8_update.exe.
#
#   scripts/demo.sh [fs2002] [--headless]
#
# Installs what is missing, builds the 64-bit Windows program, and prepares in
# build/demo/ a Wine prefix holding FS2004's and the add-on's registry keys, an
# FS2004 folder ("build/demo/Flight Simulator 9") with a default scenery library
# of about 120 areas, and the add-on's area folders. Then:
# - with a display ($DISPLAY reachable, no --headless): opens the tool's window;
#   use it, close it, and the change to scenery.cfg is shown;
# - without one: runs the tool on a virtual display, registers the add-on
#   through the window as a user would (Register, Yes, OK), shows the change to
#   scenery.cfg and saves a picture of the window to build/demo/screenshot.png.
#
# The FS2002 demo prepares FS2002's registry key and an FS2002 folder
# ("build/demo/FS2002") with a small default library, the add-on's areas and
# Scenedb\AFDFILES\scenery\japanafd.bgl, and puts the tool there beside a
# STAND-IN FacMerge.exe: the add-on's real facility installer is not part of
# this suite, and the stand-in only records its start (FacMerge.record.txt
# beside it) and changes no facility data. Headless, it registers the add-on
# and then the facility data of all five airports through the window, and
# shows what changed and what the stand-in recorded.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

headless=0
tool=fs2004
for arg in "$@"; do
  case $arg in
    --headless) headless=1 ;;
    fs2002) tool=fs2002 ;;
    -h | --help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "demo.sh: unknown argument $arg (try --help)" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh

user_display=${DISPLAY:-}
if ((!headless)) && ! { [[ -n $user_display ]] && xdpyinfo -display "$user_display" >/dev/null 2>&1; }; then
  echo "no display reachable: running headless"
  headless=1
fi

# KM4_BUILD_DIR: another build folder of the same preset (default: the preset's own).
build=${KM4_BUILD_DIR:-$root/build/windows-x64}
if [[ $tool == fs2002 ]]; then
  exe_name=KM4_FS8_update.exe
  targets=(KM4_FS8_update facmerge_standin km4_wine_warmup)
  exe=$build/fs2002_tool/KM4_FS8_update.exe
else
  exe_name=KM4_FS9.exe
  targets=(KM4_FS9 km4_wine_warmup)
  exe=$build/fs2004_tool/KM4_FS9.exe
fi
echo "== building $exe_name (windows-x64) in $build"
cmake --preset windows-x64 -B "$build" >/dev/null
((headless)) && targets+=(km4_demo_driver)
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"
driver=$build/tests/gui/km4_demo_driver.exe
warmup=$build/tests/gui/km4_wine_warmup.exe

demo=$root/build/demo
mkdir -p "$demo"
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
# shellcheck source=scripts/demo-installation.sh
source scripts/demo-installation.sh
trap wine_env_stop EXIT
echo "== preparing the demo installation in $demo"
# A demo left open earlier holds the prefix's server; the demo prefix is ours to reset.
{ export WINEPREFIX="$demo/wine"; wineserver -k && wineserver -w; } >/dev/null 2>&1 || true
wine_env_start "$demo/wine" "$warmup"
if [[ $tool == fs2002 ]]; then
  demo_install_fs2002 "$demo" "$exe" "$build/tests/standin/bin/FacMerge.exe"
  # The copy in the FS2002 folder runs: the facility commands look beside it.
  exe=$demo_tool
  echo "FS2002 folder: $demo/FS2002 ($demo_fs2002_sim_dos)"
  echo "NOTE: FacMerge.exe in the FS2002 folder is a STAND-IN test program, not the add-on's"
  echo "      facility installer: it records its start in FacMerge.record.txt and changes"
  echo "      no facility data."
else
  demo_install "$demo"
  echo "FS2004 folder: $demo/Flight Simulator 9 ($demo_sim_dos)"
fi
cp "$demo_cfg" "$demo/scenery.cfg.before"
echo "scenery.cfg: $(grep -c '^\[Area\.' "$demo_cfg") areas"

show_change() {
  echo "== what changed in scenery.cfg"
  if cmp -s "$demo/scenery.cfg.before" "$demo_cfg"; then
    echo "(no change)"
  else
    diff -u --label 'scenery.cfg before' --label 'scenery.cfg after' \
      <(tr -d '\r' < "$demo/scenery.cfg.before") <(tr -d '\r' < "$demo_cfg") || true
  fi
  local file
  for file in scenery.HVS_BAK NewScenery.CFG; do
    [[ -e $demo_sim/$file ]] && echo "$file: $(wc -c < "$demo_sim/$file") bytes beside scenery.cfg"
  done
  [[ $tool == fs2002 ]] && show_facility
  return 0
}

show_facility() {
  echo "== the facility data (Scenedb\AFDFILES\scenery)"
  local file
  for file in japanafd.bgl japanafd.HVS_ORG japanafd.HVS_BAK; do
    if [[ -e $demo_afd/$file ]]; then
      echo "$file: $(wc -c < "$demo_afd/$file") bytes$(cmp -s "$demo_afd/$file" "$demo_afd/japanafd.bgl" \
        && [[ $file != japanafd.bgl ]] && echo ", a copy of japanafd.bgl")"
    else
      echo "$file: none"
    fi
  done
  local record=$demo_sim/FacMerge.record.txt
  echo "== what the stand-in FacMerge.exe recorded of its starts ($record)"
  if [[ -e $record ]]; then
    tr -d '\r' < "$record" | tr '\t' '\n' | sed 's/^/  /'
  else
    echo "  (not started)"
  fi
}

if ((!headless)); then
  # The user's own display and window manager take over from the virtual display.
  wine_env_stop
  trap - EXIT
  export DISPLAY=$user_display
  wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
  echo "== $exe_name is open on $DISPLAY; close it (Exit) to see what it changed"
  wine "$exe" || true
  wineserver -w
  show_change
  exit 0
fi

if [[ $tool == fs2002 ]]; then
  echo "== registering the add-on, then the facility data of all five airports, through the window (virtual display $DISPLAY)"
else
  echo "== registering the add-on through the window (virtual display $DISPLAY)"
fi
demo_shot_file() { if [[ $1 == completed ]]; then echo "$demo/screenshot.png"; fi; }
demo_error=""
demo_on_line() {
  case $1 in
    "box "*) echo "  message ${1#box }" ;;
    "folder "*) echo "  the window shows the simulator folder ${1#folder }" ;;
    "exit "*) echo "  the tool ended with exit code ${1#exit }" ;;
    "error "*) demo_error=${1#error }; echo "demo.sh: $demo_error" >&2 ;;
    *) [[ -z $1 ]] || echo "  $1" ;;
  esac
}
status=0
if [[ $tool == fs2002 ]]; then
  demo_drive "$driver" "$exe" fs2002 || status=1
  # The stand-in runs on its own; let it finish writing its record.
  for _ in $(seq 50); do [[ -e $demo_sim/FacMerge.record.txt ]] && break; sleep 0.1; done
else
  demo_drive "$driver" "$exe" register || status=1
fi
[[ -n $demo_tool_exit ]] || status=1
show_change
if ((status)); then
  echo "demo.sh: the demo failed: ${demo_error:-the driver ended without finishing}" >&2
fi
exit "$status"
