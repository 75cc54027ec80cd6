#!/usr/bin/env bash
# Checks a release folder, its zip and the installer beside them as
# scripts/release.sh makes them: <folder>.exe with the add-on's areas, or
# <folder>-DEMO.exe with the demo installation's stand-ins:
#   tests/release/check_release.sh <folder> <zip> <text sources folder>
# Prints "ok - ..." or "not ok - ..." for each check and exits 1 if any failed.
# The text sources folder holds the UTF-8 sources of the shipped texts
# (release/ in the repository).
set -uo pipefail

folder=${1:?folder} zip_file=${2:?zip} sources=${3:?text sources folder}
objdump=i686-w64-mingw32-objdump
failed=0

ok() { echo "ok - $*"; }
not_ok() { echo "not ok - $*"; failed=1; }

expected_content='KM4_FS8_update.exe
KM4_FS9.exe
KM4_Launcher.exe
KM4_readme.txt
New
New/README.txt
Org
Org/README.txt'
programs=(KM4_FS9.exe KM4_FS8_update.exe KM4_Launcher.exe)
texts=(KM4_readme.txt New/README.txt Org/README.txt)
# DLLs that every Windows from XP on has; anything else would have to travel
# with the programs.
allowed_dlls=" KERNEL32.DLL USER32.DLL GDI32.DLL ADVAPI32.DLL SHELL32.DLL SHLWAPI.DLL OLE32.DLL COMCTL32.DLL MSVCRT.DLL "

# --- the folder's content, and the zip holding exactly that folder
content=$(cd "$folder" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
if [[ $content == "$expected_content" ]]; then
  ok "folder content"
else
  not_ok "folder content differs from the expected list:"
  diff <(echo "$expected_content") <(echo "$content") | sed 's/^/    /'
fi

name=$(basename "$folder")
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
if ! unzip -q "$zip_file" -d "$unpacked" 2>/dev/null; then
  not_ok "zip: $zip_file does not unpack"
elif [[ $(ls -A "$unpacked") != "$name" ]]; then
  not_ok "zip: holds $(ls -A "$unpacked" | tr '\n' ' ')instead of the one folder $name"
elif ! diff -r "$folder" "$unpacked/$name" >/dev/null; then
  not_ok "zip: its $name differs from the folder:"
  diff -rq "$folder" "$unpacked/$name" | sed 's/^/    /'
else
  ok "zip holds the folder"
fi

# --- the programs
# Reads <count> bytes at <offset> of a file as one little-endian number.
read_le() { od -An -t "u$3" -j "$2" -N "$3" "$1" | tr -d ' '; }

for program in "${programs[@]}"; do
  exe=$folder/$program
  if [[ ! -f $exe ]]; then
    not_ok "$program: missing"
    continue
  fi

  # PE32 for i386: "MZ", then at the offset in 0x3c "PE\0\0" and the machine 0x14c.
  pe=$(read_le "$exe" 60 4)
  signature=$(od -An -c -j "${pe:-0}" -N 4 "$exe" | tr -d ' ')
  machine=$(read_le "$exe" $((${pe:-0} + 4)) 2)
  if [[ $(head -c 2 "$exe") != MZ || $signature != 'PE\0\0' ]]; then
    not_ok "$program: no PE header"
  elif [[ $machine != 332 ]]; then
    not_ok "$program: machine $(printf '0x%x' "$machine"), not i386 (0x14c)"
  else
    ok "$program: PE32 i386"
  fi

  # Stripped: no debug sections and no COFF symbols (the file header's
  # NumberOfSymbols, after machine, section count, time and table pointer; strip
  # may leave the pointer at an empty string table).
  headers=$("$objdump" -p -h "$exe" 2>&1)
  debug_sections=$(awk '$2 ~ /^\.debug/ {print $2}' <<<"$headers" | tr '\n' ' ')
  symbols=$(read_le "$exe" $((${pe:-0} + 16)) 4)
  if ! grep -q 'file format pei-i386' <<<"$headers"; then
    not_ok "$program: objdump does not read it: $(head -n 3 <<<"$headers")"
  elif [[ -n $debug_sections || $symbols != 0 ]]; then
    not_ok "$program: not stripped (debug sections: ${debug_sections:-none}; symbols: $symbols)"
  else
    ok "$program: stripped"
  fi

  # Statically linked: it imports only system DLLs.
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:lower:]' '[:upper:]' | sort -u)
  foreign=""
  for dll in $dlls; do
    [[ $allowed_dlls == *" $dll "* ]] || foreign+="$dll "
  done
  if [[ -z $dlls ]]; then
    not_ok "$program: no import table found"
  elif [[ -n $foreign ]]; then
    not_ok "$program: imports non-system DLLs: $foreign"
  else
    ok "$program: imports only system DLLs ($(echo $dlls))"
  fi
done

# --- the installer beside the folder: 32-bit like the programs, so that it runs on
# every Windows, made by NSIS (its header's signature), and what its name says: the
# product name in its version information (the file's properties; the installer's
# title is the same text) is "Kumonami vol.4 (demo)" exactly when it is the demo.
# The strings of the version information are UTF-16 LE; a value follows its key's
# NUL and at most one NUL of padding.
product_name() {
  LC_ALL=C grep -a -o -P 'P\x00r\x00o\x00d\x00u\x00c\x00t\x00N\x00a\x00m\x00e\x00\x00\x00(\x00\x00)?\K([^\x00]\x00)+' "$1" |
    head -n 1 | head -c -1 | iconv -f UTF-16LE -t UTF-8 2>/dev/null
}
release_installer=$folder.exe demo_installer=$folder-DEMO.exe
if [[ -f $release_installer && -f $demo_installer ]]; then
  not_ok "installer: both $(basename "$release_installer") and $(basename "$demo_installer") beside the folder"
elif [[ ! -f $release_installer && ! -f $demo_installer ]]; then
  not_ok "installer: $(basename "$release_installer") (or $(basename "$demo_installer")) missing"
else
  installer=$release_installer expected_product="Kumonami vol.4"
  if [[ -f $demo_installer ]]; then installer=$demo_installer expected_product="Kumonami vol.4 (demo)"; fi
  pe=$(read_le "$installer" 60 4)
  signature=$(od -An -c -j "${pe:-0}" -N 4 "$installer" | tr -d ' ')
  machine=$(read_le "$installer" $((${pe:-0} + 4)) 2)
  product=$(product_name "$installer")
  if [[ $(head -c 2 "$installer") != MZ || $signature != 'PE\0\0' ]]; then
    not_ok "installer: no PE header"
  elif [[ $machine != 332 ]]; then
    not_ok "installer: machine $(printf '0x%x' "$machine"), not i386 (0x14c)"
  elif ! grep -q -a NullsoftInst "$installer"; then
    not_ok "installer: not an NSIS installer"
  else
    ok "installer: PE32 i386 NSIS installer"
  fi
  if [[ $product == "$expected_product" ]]; then
    ok "installer: $(basename "$installer") is \"$product\""
  else
    not_ok "installer: $(basename "$installer") is \"$product\", not \"$expected_product\""
  fi
fi

# --- the texts: UTF-16 LE with byte order mark and CRLF, both languages intact
for text in "${texts[@]}"; do
  file=$folder/$text
  source=$sources/$text
  if [[ ! -f $file ]]; then
    not_ok "$text: missing"
    continue
  fi
  size=$(stat -c %s "$file")
  decoded=$(mktemp)
  if [[ $(od -An -tx1 -N 2 "$file" | tr -d ' ') != fffe ]]; then
    not_ok "$text: no UTF-16 LE byte order mark"
  elif ((size % 2)); then
    not_ok "$text: odd size $size for UTF-16"
  elif ! tail -c +3 "$file" | iconv -f UTF-16LE -t UTF-8 >"$decoded" 2>/dev/null; then
    not_ok "$text: not valid UTF-16 LE"
  else
    lf=$(tr -cd '\n' <"$decoded" | wc -c)
    cr=$(tr -cd '\r' <"$decoded" | wc -c)
    crlf=$(grep -c $'\r$' "$decoded")
    if ((lf == 0 || cr != lf || crlf != lf)) || [[ $(tail -c 2 "$decoded" | od -An -tx1 | tr -d ' ') != 0d0a ]]; then
      not_ok "$text: line breaks are not all CRLF ($lf LF, $cr CR, $crlf CRLF)"
    elif ! tr -d '\r' <"$decoded" | cmp -s - "$source"; then
      not_ok "$text: does not read back as its source $source"
    elif ! LC_ALL=C.UTF-8 grep -qP '[\x{3040}-\x{30ff}\x{4e00}-\x{9fff}]' "$decoded" ||
      ! grep -qE "^[A-Za-z][A-Za-z ,.:'-]{20,}" "$decoded"; then
      not_ok "$text: lacks the English or the Japanese text"
    else
      ok "$text: UTF-16 LE with BOM, CRLF, English and Japanese read back"
    fi
  fi
  rm -f "$decoded"
done

exit "$failed"
