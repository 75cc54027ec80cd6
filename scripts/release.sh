#!/usr/bin/env bash
# Builds the release: the three programs for 32-bit Windows (the simulators'
# own kind, which runs on every Windows), static and stripped, with the readme
# and the folders for the add-on's facility input files, as
#   build/release/Kumonami4-Setup-<version>/  and  build/release/Kumonami4-Setup-<version>.zip
# and the installer of all that with the add-on's areas beside them,
#   build/release/Kumonami4-Setup-<version>.exe
# with the areas from the folder KM4_ADDON_DATA names. Without it, the installer
# carries the demo installation's stand-in areas and says so: it is
#   build/release/Kumonami4-Setup-<version>-DEMO.exe
# titled "Kumonami vol.4 (demo)".
# The version is the project version in CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "release.sh: $*" >&2; exit 1; }
trap 'echo "release.sh: failed at line $LINENO: $BASH_COMMAND" >&2' ERR

scripts/install-deps.sh

build=build/release-x86
programs=(fs2004_tool/KM4_FS9.exe fs2002_tool/KM4_FS8_update.exe launcher/KM4_Launcher.exe)

echo "== release-x86 build (i686, Release, static)"
cmake --preset release-x86 >/dev/null
cmake --build --preset release-x86 -j2 --target KM4_FS9 KM4_FS8_update KM4_Launcher

version=$(<"$build/km4_version.txt")
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || fail "no project version in $build/km4_version.txt: '$version'"
name=Kumonami4-Setup-$version
out=build/release
folder=$out/$name
zip_file=$out/$name.zip
if [[ -n ${KM4_ADDON_DATA:-} ]]; then
  [[ -d $KM4_ADDON_DATA ]] || fail "KM4_ADDON_DATA is not a folder: $KM4_ADDON_DATA"
  installer=$out/$name.exe
else
  installer=$out/$name-DEMO.exe
  echo "release.sh: KM4_ADDON_DATA is not set: the installer carries the demo installation's stand-in areas" \
    "and is named and titled as a demo" >&2
fi

# Notepad on every Windows from XP on shows both languages only from UTF-16 LE
# with its byte order mark and CRLF line breaks; the sources stay UTF-8 with LF.
to_notepad_text() { scripts/notepad-text.sh "$1" "$2" || fail "cannot convert $1"; }

echo "== $folder"
# Either installer of an earlier run: only the one made now may lie beside the folder.
rm -rf "$folder" "$zip_file" "$out/$name.exe" "$out/$name-DEMO.exe"
# A failed run leaves no half-made release behind.
finished=0
trap '((finished)) || rm -rf "$folder" "$zip_file" "$installer"' EXIT
mkdir -p "$folder/New" "$folder/Org"
for program in "${programs[@]}"; do
  [[ -f $build/$program ]] || fail "the build made no $build/$program"
  i686-w64-mingw32-strip -o "$folder/$(basename "$program")" "$build/$program"
done
to_notepad_text release/KM4_readme.txt "$folder/KM4_readme.txt"
to_notepad_text release/New/README.txt "$folder/New/README.txt"
to_notepad_text release/Org/README.txt "$folder/Org/README.txt"

# -X: no Unix owners or times beyond the plain ones; Windows' own extractor reads it.
(cd "$out" && zip -q -r -X "$name.zip" "$name")

# The installer of the same programs and texts, with the add-on's areas from
# KM4_ADDON_DATA (without it, make-installer.sh makes the demo).
installer/make-installer.sh x86-unicode "$folder" "$version" "$installer" ${KM4_ADDON_DATA:+"$KM4_ADDON_DATA"}

finished=1
echo "release folder: $PWD/$folder"
echo "release zip:    $PWD/$zip_file"
echo "installer:      $PWD/$installer"
