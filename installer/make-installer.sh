#!/usr/bin/env bash
# Builds the installer with NSIS (makensis):
#   installer/make-installer.sh <target> <programs folder> <version> <output .exe> [<add-on data folder>]
# target: x86-unicode (the release) or amd64-unicode (run by the tests under Wine).
# The programs folder holds what the release folder holds: the three programs,
# KM4_readme.txt, New\README.txt and Org\README.txt. The add-on data folder holds
# the add-on's areas as "Addon Scenery/Halvora Soft/<area>/..."; without one, the
# demo installation's stand-in areas are laid out and used, and the installer says
# it is a demo: its title ("Kumonami vol.4 (demo)") and its version information's
# product name and description.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fail() { echo "make-installer.sh: $*" >&2; exit 1; }

target=${1:?target} programs=${2:?programs folder} version=${3:?version} output=${4:?output} data=${5:-}
case $target in x86-unicode | amd64-unicode) ;; *) fail "unknown target $target" ;; esac
[[ $version =~ ^[0-9]+(\.[0-9]+){0,3}$ ]] || fail "not a version: '$version'"
for file in KM4_FS9.exe KM4_FS8_update.exe KM4_Launcher.exe KM4_readme.txt New/README.txt Org/README.txt; do
  [[ -f $programs/$file ]] || fail "missing $programs/$file"
done
command -v makensis >/dev/null || fail "makensis not found (scripts/install-deps.sh installs nsis)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
demo=()
if [[ -z $data ]]; then
  demo=(-DDEMO)
  data=$work/data
  # shellcheck source=scripts/demo-installation.sh
  source "$root/scripts/demo-installation.sh"
  demo_addon_area_folders "$data"
fi
data=$(cd "$data" && pwd)
areas_root="Addon Scenery/Halvora Soft"
[[ -d $data/$areas_root ]] || fail "no $areas_root in $data"
# Only the areas' folders: the uninstaller removes area by area.
stray=$(cd "$data" && find . -mindepth 1 -maxdepth 3 ! -path './Addon Scenery' ! -path "./$areas_root" \
  ! \( -path "./$areas_root/*" -type d \))
[[ -z $stray ]] || fail "$data holds more than the areas' folders under $areas_root: $stray"

# NSIS takes "$" as the start of a variable.
nsis_text() { echo "${1//\$/\$\$}"; }
windows_path() { nsis_text "${1//\//\\}"; }

# Every file and folder of every area, to install and, folder by folder, to remove.
areas_nsh=$work/areas.nsh
{
  echo "; The add-on's areas, as $data holds them (made by installer/make-installer.sh)."
  echo '!macro KM4_INSTALL_AREAS'
  while IFS= read -r -d '' folder; do
    echo "  CreateDirectory \"\$INSTDIR\\$(windows_path "${folder#./}")\""
  done < <(cd "$data" && find "./$areas_root" -mindepth 1 -type d -print0 | LC_ALL=C sort -z)
  while IFS= read -r -d '' file; do
    echo "  SetOutPath \"\$INSTDIR\\$(windows_path "$(dirname "${file#./}")")\""
    # The source path is read as it is (no variables at build time).
    echo "  File \"$data/${file#./}\""
  done < <(cd "$data" && find "./$areas_root" -mindepth 2 -type f -print0 | LC_ALL=C sort -z)
  echo '!macroend'
  echo
  echo '; Each area, its files, then its folders deepest first; KM4_REMOVE_AREA decides whether it goes.'
  echo '!macro KM4_REMOVE_AREAS'
  while IFS= read -r -d '' area; do
    name=$(basename "$area")
    echo "  !insertmacro KM4_REMOVE_AREA \"$(nsis_text "$name")\""
    while IFS= read -r -d '' file; do
      echo "    !insertmacro KM4_REMOVE_FILE \"\$INSTDIR\\$(windows_path "${file#./}")\""
    done < <(cd "$data" && find "./$areas_root/$name" -type f -print0 | LC_ALL=C sort -z)
    while IFS= read -r -d '' folder; do
      echo "    !insertmacro KM4_REMOVE_FOLDER \"\$INSTDIR\\$(windows_path "${folder#./}")\""
    done < <(cd "$data" && find "./$areas_root/$name" -type d -print0 | LC_ALL=C sort -rz)
    echo '  !insertmacro KM4_REMOVE_AREA_END'
  done < <(find "$data/$areas_root" -mindepth 1 -maxdepth 1 -type d -print0 | LC_ALL=C sort -z)
  echo '!macroend'
} >"$areas_nsh"

# The version information wants four numbers.
vi_version=$version
while [[ $vi_version =~ ^[0-9]+(\.[0-9]+){0,2}$ ]]; do vi_version+=.0; done

mkdir -p "$(dirname "$output")"
output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
rm -f "$output"
makensis -V2 -NOCD \
  "-DTARGET=$target" "-DVERSION=$version" "-DVI_VERSION=$vi_version" \
  "-DPROGRAMS=$(cd "$programs" && pwd)" "-DAREAS_NSH=$areas_nsh" \
  "-DOUTFILE=$output" "-DICON=$root/resources/km4.ico" "${demo[@]}" "$root/installer/km4.nsi"
[[ -f $output ]] || fail "makensis wrote no $output"
echo "installer: $output"
