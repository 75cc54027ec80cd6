#!/usr/bin/env bash
# Pictures of every window of the suite for the documentation, taken on a virtual
# display on the demo installation (scripts/demo-installation.sh), from the
# English build and from a Japanese one (-DKM4_JAPANESE_UI=ON):
#   docs/<language>-launcher.png          KM4_Launcher.exe
#   docs/<language>-fs2004-window.png     KM4_FS9.exe's main window, idle
#   docs/<language>-support-dialog.png    its support dialog (the FS2002 tool's is
#                                         the same dialog, showing the same folder)
#   docs/<language>-fs2002-window.png     KM4_FS8_update.exe's main window
#   docs/<language>-airport-dialog.png    its airport dialog, two airports checked
#   docs/<language>-installer-<page>.png  the demo installer's pages: welcome,
#                                         components, folder, progress (with the
#                                         read-only question), finish
#   docs/<language>-uninstaller-<page>.png  its uninstaller's: confirm, progress (with
#                                         the question), finish
# with <language> en and ja (the installer's language is the system's: Wine takes
# it from LC_ALL).
#
#   scripts/screenshots.sh
#
# Builds what it needs: the windows-x64 preset's folder (KM4_BUILD_DIR picks
# another build folder of that preset) and windows-x64-ja's (KM4_BUILD_DIR_JA).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh
declare -A builds=(
  [en]=${KM4_BUILD_DIR:-$root/build/windows-x64}
  [ja]=${KM4_BUILD_DIR_JA:-$root/build/windows-x64-ja}
)
declare -A presets=([en]=windows-x64 [ja]=windows-x64-ja)
for language in en ja; do
  echo "== the programs with the texts in language $language (${presets[$language]}, ${builds[$language]})"
  cmake --preset "${presets[$language]}" -B "${builds[$language]}" >/dev/null
  cmake --build "${builds[$language]}" --target KM4_Launcher KM4_FS9 KM4_FS8_update facmerge_standin \
    km4_demo_driver km4_wine_warmup -j "$(nproc)"
done
# The installer is one for both languages.
cmake --build "${builds[en]}" --target km4_installer km4_installer_driver -j "$(nproc)"
installers=("${builds[en]}"/installer/Kumonami4-Setup-*-amd64-DEMO.exe)
[[ -f ${installers[0]} ]] || { echo "screenshots.sh: no demo installer in ${builds[en]}/installer" >&2; exit 1; }

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
# shellcheck source=scripts/demo-installation.sh
source scripts/demo-installation.sh
trap wine_env_stop EXIT
# A demo left open earlier holds the prefix's server; the demo prefix is ours to reset.
{ export WINEPREFIX="$root/build/demo/wine"; wineserver -k && wineserver -w; } >/dev/null 2>&1 || true
wine_env_start "$root/build/demo/wine" "${builds[en]}/tests/gui/km4_wine_warmup.exe"
# The windows as a system without the forms' face "ＭＳ Ｐゴシック" shows them: without
# the prefix's replacement of that face.
for face in 'ＭＳ Ｐゴシック' 'MS PGothic'; do
  LC_ALL=C.UTF-8 wine reg delete 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /f >/dev/null 2>&1 || true
done
mkdir -p docs

demo_on_line() { [[ $1 != "error "* ]] || echo "screenshots.sh: ${1#error }" >&2; }
status=0
# Runs the driver of build in mode on program (in the add-on's folder); the
# pictures named in the arguments (shot name=picture name) go to docs/.
take() {
  local build=$1 program=$2 mode=$3
  shift 3
  local -A wanted=()
  local pair
  for pair in "$@"; do wanted[${pair%%=*}]=${pair#*=}; done
  demo_shot_file() { if [[ -n ${wanted[$1]:-} ]]; then echo "docs/$language-${wanted[$1]}.png"; fi; }
  demo_drive "$build/tests/gui/km4_demo_driver.exe" "$demo_addon/$program" "$mode" || status=1
  [[ $demo_tool_exit == 0 ]] || status=1
}

for language in en ja; do
  build=${builds[$language]}
  # The installation holds this build's programs.
  demo_install "$root/build/demo" "$build"
  take "$build" KM4_Launcher.exe launcher launcher=launcher
  take "$build" KM4_FS9.exe support main=fs2004-window support=support-dialog
  take "$build" KM4_FS8_update.exe airports main=fs2002-window airports=airport-dialog
done

# The installer's pages: on the demo's simulators, with no add-on installed, into the
# folder it offers, then its uninstaller.
for language in en ja; do
  demo_install "$root/build/demo" "${builds[en]}"
  wine reg delete 'HKLM\Software\Halvora Soft\Kumonami4' /f /reg:32 >/dev/null 2>&1 || true
  rm -rf "$demo_addon"
  locale=C.UTF-8
  [[ $language == ja ]] && locale=ja_JP.UTF-8
  demo_shot_file() { echo "docs/$language-$1.png"; }
  LC_ALL=$locale demo_drive "${builds[en]}/tests/gui/km4_installer_driver.exe" "${installers[0]}" \
    "$demo_fs2004_dos\scenery.cfg" || status=1
  [[ $demo_tool_exit == 0 ]] || status=1
done
exit "$status"
