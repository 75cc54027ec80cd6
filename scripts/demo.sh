#!/usr/bin/env bash
# Runs the launcher, KM4_Launcher.exe, on a demo installation under Wine; with
# "fs2002", the FS2002 setup tool, KM4_FS8_update.exe, on the same installation.
#
#   scripts/demo.sh [fs2002] [--headless]
#
# Installs what is missing, builds the 64-bit Windows programs, and prepares in
# build/demo/ a Wine prefix holding FS2004's, FS2002's and the add-on's registry
# keys and folders (scripts/demo-installation.sh): FS2004's folder ("build/demo/
# Flight Simulator 9") with a default scenery library of about 120 areas, FS2002's
# ("build/demo/FS2002") with a small one and Scenedb\AFDFILES\scenery\japanafd.bgl,
# and the add-on's folder ("build/demo/Kumonami4") laid out as the release is:
# the three programs, KM4_readme.txt, New\ and Org\ with the facility input
# files, the add-on's area folders, and a STAND-IN FacMerge.exe: the add-on's real
# facility installer is not part of this suite, and the stand-in only records its
# start (FacMerge.record.txt beside it) and changes no facility data. Then:
# - with a display ($DISPLAY reachable, no --headless): opens the launcher (or the
#   FS2002 tool); use it and what it starts, close everything, and the changes to
#   both simulators' scenery.cfg are shown;
# - without one: runs it on a virtual display and drives it as a user would.
#   The launcher: a picture of it (build/demo/launcher.png); its FS2004 button,
#   and in the FS2004 tool that starts Register, Yes, OK (a picture of the
#   window with its completion message: build/demo/screenshot.png) and Exit; its
#   FS2002 button, and that tool's Exit; its readme button, and Notepad's window
#   (build/demo/readme.png) is closed again.
#   The FS2002 tool: it registers the add-on and then the facility data of all
#   five airports (build/demo/screenshot.png). Then the changes are shown, with
#   what the stand-in recorded.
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
# The whole installation is made every time: the launcher starts both tools.
targets=(KM4_Launcher KM4_FS9 KM4_FS8_update facmerge_standin km4_wine_warmup)
if [[ $tool == fs2002 ]]; then
  exe_name=KM4_FS8_update.exe
else
  exe_name=KM4_Launcher.exe
fi
echo "== building the programs (windows-x64) in $build"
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
demo_install "$demo" "$build"
echo "FS2004 folder:    $demo/Flight Simulator 9 ($demo_fs2004_dos)"
echo "FS2002 folder:    $demo/FS2002 ($demo_fs2002_dos)"
echo "add-on's folder:  $demo/Kumonami4 ($demo_addon_dos)"
echo "NOTE: FacMerge.exe in the add-on's folder is a STAND-IN test program, not the add-on's"
echo "      facility installer: it records its start in FacMerge.record.txt and changes"
echo "      no facility data."
# The copy in the add-on's folder runs, as the user's would: the launcher starts
# the tools beside it, and the FS2002 tool looks beside itself for FacMerge.exe.
exe=$demo_addon/$exe_name
cp "$demo_fs2004_cfg" "$demo/fs2004-scenery.cfg.before"
cp "$demo_fs2002_cfg" "$demo/fs2002-scenery.cfg.before"
echo "FS2004's scenery.cfg: $(grep -c '^\[Area\.' "$demo_fs2004_cfg") areas;" \
  "FS2002's: $(grep -c '^\[Area\.' "$demo_fs2002_cfg") areas"

# What changed in one simulator's scenery.cfg and beside it.
show_sim_change() {
  local name=$1 sim=$2 cfg=$3 before=$4
  echo "== what changed in $name's scenery.cfg"
  if cmp -s "$before" "$cfg"; then
    echo "(no change)"
  else
    diff -u --label 'scenery.cfg before' --label 'scenery.cfg after' \
      <(tr -d '\r' < "$before") <(tr -d '\r' < "$cfg") || true
  fi
  local file
  for file in scenery.HVS_BAK scenery.HVS_ORG NewScenery.CFG; do
    [[ -e $sim/$file ]] && echo "$file: $(wc -c < "$sim/$file") bytes beside scenery.cfg"
  done
  return 0
}

show_change() {
  [[ $tool == fs2002 ]] ||
    show_sim_change FS2004 "$demo_fs2004" "$demo_fs2004_cfg" "$demo/fs2004-scenery.cfg.before"
  show_sim_change FS2002 "$demo_fs2002" "$demo_fs2002_cfg" "$demo/fs2002-scenery.cfg.before"
  show_facility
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
  local record=$demo_addon/FacMerge.record.txt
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
  echo "== $exe_name is open on $DISPLAY; close it and what it started to see what changed"
  wine "$exe" || true
  # The tools and Notepad that the launcher started run on their own.
  wineserver -w
  show_change
  exit 0
fi

if [[ $tool == fs2002 ]]; then
  echo "== registering the add-on, then the facility data of all five airports, through the window (virtual display $DISPLAY)"
else
  echo "== the launcher: the FS2004 tool registers the add-on through its window, the FS2002 tool, the readme (virtual display $DISPLAY)"
fi
demo_shot_file() {
  case $1 in
    completed) echo "$demo/screenshot.png" ;;
    launcher) echo "$demo/launcher.png" ;;
    readme) echo "$demo/readme.png" ;;
  esac
}
demo_error=""
demo_on_line() {
  case $1 in
    "box "*) echo "  message ${1#box }" ;;
    "folder "*) echo "  the window shows the simulator folder ${1#folder }" ;;
    "exit "*) echo "  ${exe_name} ended with exit code ${1#exit }" ;;
    "error "*) demo_error=${1#error }; echo "demo.sh: $demo_error" >&2 ;;
    *) [[ -z $1 ]] || echo "  $1" ;;
  esac
}
status=0
if [[ $tool == fs2002 ]]; then
  demo_drive "$driver" "$exe" fs2002 || status=1
  # The stand-in runs on its own; let it finish writing its record.
  for _ in $(seq 50); do [[ -e $demo_addon/FacMerge.record.txt ]] && break; sleep 0.1; done
else
  demo_drive "$driver" "$exe" launch || status=1
fi
[[ -n $demo_tool_exit ]] || status=1
show_change
if ((status)); then
  echo "demo.sh: the demo failed: ${demo_error:-the driver ended without finishing}" >&2
fi
exit "$status"
