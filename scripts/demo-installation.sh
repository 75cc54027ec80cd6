#!/usr/bin/env bash
# The demo installation, shared by demo.sh and screenshots.sh: what FS2004, FS2002
# and the add-on's installer leave behind. Source it, start a Wine environment
# (scripts/wine-env.sh), then:
#   demo_install <folder> <windows-x64 build folder>
# It fills the running prefix with
# - FS2004's folder (C:\Program Files\Microsoft Games\Flight Simulator 9) with a
#   default scenery library of about 120 areas, and its registry key;
# - FS2002's folder (...\FS2002) with a small default library and
#   Scenedb\AFDFILES\scenery\japanafd.bgl, and its registry key;
# - the add-on's folder (C:\Program Files\Halvora Soft\Kumonami4) laid out as the
#   release is: the three programs of the build, KM4_readme.txt as the release
#   ships it, New\ and Org\ with their notes and the facility input files of the
#   five airports, a STAND-IN FacMerge.exe (the add-on's real facility installer
#   is not part of this suite: the stand-in records its starts in
#   FacMerge.record.txt beside it and changes no facility data), and the add-on's
#   area folders, each with its scenery file; and the add-on's registry key.
# The keys are in the 32-bit view, as 32-bit installers write them. <folder> gets
# links to the three folders: "Flight Simulator 9", "FS2002", "Kumonami4".
# Sets demo_fs2004, demo_fs2002 and demo_addon (the folders, Unix paths),
# demo_fs2004_cfg and demo_fs2002_cfg (their scenery.cfg) and demo_afd (the folder
# of japanafd.bgl).

# The add-on's area folders, under "Addon Scenery\Halvora Soft" of its folder:
# those of both tools' catalogues (AFCAD2 and RJTT_GC4 are FS2004's only,
# RJTT_GC2 FS2002's only).
demo_addon_areas=(AFCAD2 OrvaneShoto RJTF RJTO RJCH RJFF RJTT RJTT_GC4 RJTT_GC2 Km4_Vehicles)
# The airports of the FS2002 tool's facility data, as its airport dialog lists them.
demo_airports=(RJTT RJFF RJCH RJTO RJTF)

# One [Area.NNN] section; Layer is the area number, as in a fresh library.
demo_area() {
  local number=$1 title=$2 local_path=$3 required=$4 extra=${5:-}
  printf '[Area.%03d]\r\n' "$number"
  printf 'Title=%s\r\n' "$title"
  [[ -n $extra ]] && printf '%s\r\n' "$extra"
  printf 'Local=%s\r\n' "$local_path"
  printf 'Layer=%d\r\n' "$number"
  printf 'Active=TRUE\r\n'
  printf 'Required=%s\r\n' "$required"
  printf '\r\n'
}

# FS2004's default library: terrain, base, the 96 "XXYY Base" areas, the world
# regions, a few cities, the libraries, and "Addon Scenery" last.
demo_default_library() {
  local n=0 xx yy entry
  printf '[General]\r\nTitle=FS9 World Scenery\r\nDescription=FS9 Scenery Data\r\nClean_on_Exit=TRUE\r\n\r\n'
  demo_area $((++n)) 'Default Terrain' 'Scenery\World' TRUE 'Texture_ID=1'
  demo_area $((++n)) 'Default Scenery' 'Scenery\BASE' TRUE
  for xx in 00 01 02 03 04 05 06 07 08 09 10 11; do
    for yy in 00 01 02 03 04 05 06 07; do
      demo_area $((++n)) "$xx$yy Base" "Scenery\\$xx$yy" TRUE
    done
  done
  for entry in 'Africa:AFRI' 'Asia:ASIA' 'Australia:AUST' 'Europe East:EURE' 'Europe West:EURW' \
               'North America Central:NAMC' 'North America East:NAME' 'North America West:NAMW' \
               'Oceania:OCEN' 'South America:SAME'; do
    demo_area $((++n)) "${entry%%:*}" "Scenery\\${entry##*:}" FALSE
  done
  for entry in Chicago 'Las Vegas' London 'New York' Paris Tokyo; do
    demo_area $((++n)) "$entry" "Scenery\\Cities\\$entry" FALSE
  done
  demo_area $((++n)) 'Global, Generic & Vehicle Libraries' 'Scenery\Generic' TRUE
  demo_area $((++n)) 'Propeller Objects' 'Scenery\Props' TRUE
  demo_area $((++n)) 'Addon Scenery' 'Addon Scenery' FALSE
}

# A default FS2002 library, shorter than FS2004's: terrain, base, the world
# regions, the libraries, and "Addon Scenery" last.
demo_fs2002_library() {
  local n=0 entry
  printf '[General]\r\nTitle=FS2002 World Scenery\r\nDescription=FS2002 Scenery Data\r\nClean_on_Exit=TRUE\r\n\r\n'
  demo_area $((++n)) 'Default Terrain' 'Scenery\World' TRUE 'Texture_ID=1'
  demo_area $((++n)) 'Default Scenery' 'Scenery\BASE' TRUE
  for entry in 'Africa:AFRI' 'Asia:ASIA' 'Australia:AUST' 'Europe East:EURE' 'Europe West:EURW' \
               'North America Central:NAMC' 'North America East:NAME' 'North America West:NAMW' \
               'Oceania:OCEN' 'South America:SAME'; do
    demo_area $((++n)) "${entry%%:*}" "Scenery\\${entry##*:}" FALSE
  done
  demo_area $((++n)) 'Tokyo' 'Scenery\Cities\Tokyo' FALSE
  demo_area $((++n)) 'Global, Generic & Vehicle Libraries' 'Scenery\Generic' TRUE
  demo_area $((++n)) 'Propeller Objects' 'Scenery\Props' TRUE
  demo_area $((++n)) 'Addon Scenery' 'Addon Scenery' FALSE
}

# The add-on's area folders under addon (a Unix path), each with a scenery file.
demo_addon_area_folders() {
  local addon=$1 area
  for area in "${demo_addon_areas[@]}"; do
    mkdir -p "$addon/Addon Scenery/Halvora Soft/$area/Scenery" "$addon/Addon Scenery/Halvora Soft/$area/texture"
    printf 'BGL demo file of %s\n' "$area" > "$addon/Addon Scenery/Halvora Soft/$area/Scenery/$area.bgl"
  done
}

# A text of release/ as the release ships it (scripts/notepad-text.sh, as release.sh
# converts it).
demo_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
demo_release_texts=$demo_scripts/../release
demo_notepad_text() { "$demo_scripts/notepad-text.sh" "$1" "$2"; }

demo_fs2004_dos='C:\Program Files\Microsoft Games\Flight Simulator 9'
demo_fs2002_dos='C:\Program Files\Microsoft Games\FS2002'
demo_addon_dos='C:\Program Files\Halvora Soft\Kumonami4'
demo_fs2004="" demo_fs2004_cfg="" demo_fs2002="" demo_fs2002_cfg="" demo_afd="" demo_addon=""

demo_install() {
  local folder=$1 build=$2
  : "${WINEPREFIX:?start the Wine environment first}"
  local programs=(fs2004_tool/KM4_FS9.exe fs2002_tool/KM4_FS8_update.exe launcher/KM4_Launcher.exe
                  tests/standin/bin/FacMerge.exe) program
  for program in "${programs[@]}"; do
    [[ -f $build/$program ]] || { echo "demo_install: no $build/$program" >&2; return 1; }
  done
  demo_fs2004="$WINEPREFIX/drive_c/Program Files/Microsoft Games/Flight Simulator 9"
  demo_fs2004_cfg="$demo_fs2004/scenery.cfg"
  demo_fs2002="$WINEPREFIX/drive_c/Program Files/Microsoft Games/FS2002"
  demo_fs2002_cfg="$demo_fs2002/scenery.cfg"
  demo_afd="$demo_fs2002/Scenedb/AFDFILES/scenery"
  demo_addon="$WINEPREFIX/drive_c/Program Files/Halvora Soft/Kumonami4"

  # Fresh folders every time; the prefix itself is kept between runs.
  rm -rf "$demo_fs2004" "$demo_fs2002" "$demo_addon"
  mkdir -p "$demo_fs2004/Scenery/World/scenery" "$demo_fs2004/Scenery/BASE/scenery" \
           "$demo_fs2004/Addon Scenery/scenery"
  : > "$demo_fs2004/fs9.exe"
  demo_default_library > "$demo_fs2004_cfg"

  mkdir -p "$demo_fs2002/Scenery/World/scenery" "$demo_fs2002/Scenery/BASE/scenery" \
           "$demo_fs2002/Addon Scenery/scenery" "$demo_afd"
  : > "$demo_fs2002/fs2002.exe"
  demo_fs2002_library > "$demo_fs2002_cfg"
  printf 'BGL demo facility data of Japan\n' > "$demo_afd/japanafd.bgl"

  mkdir -p "$demo_addon/New" "$demo_addon/Org"
  for program in "${programs[@]}"; do cp "$build/$program" "$demo_addon/"; done
  demo_notepad_text "$demo_release_texts"/KM4_readme.txt "$demo_addon/KM4_readme.txt"
  demo_notepad_text "$demo_release_texts"/New/README.txt "$demo_addon/New/README.txt"
  demo_notepad_text "$demo_release_texts"/Org/README.txt "$demo_addon/Org/README.txt"
  local airport
  for airport in "${demo_airports[@]}"; do
    printf 'demo facility data of %s\r\n' "$airport" > "$demo_addon/New/AFCAD1_$airport.TXT"
    printf 'demo facility data of %s as FS2002 ships it\r\n' "$airport" > "$demo_addon/Org/$airport.TXT"
  done
  demo_addon_area_folders "$demo_addon"

  wine reg add 'HKLM\Software\Microsoft\Microsoft Games\Flight Simulator\9.0' \
    /v 'EXE Path' /d "$demo_fs2004_dos" /f /reg:32 >/dev/null
  wine reg add 'HKLM\Software\Microsoft\Microsoft Games\Flight Simulator\8.0' \
    /v 'EXE Path' /d "$demo_fs2002_dos" /f /reg:32 >/dev/null
  wine reg add 'HKLM\Software\Halvora Soft\Kumonami4' \
    /v Path /d "$demo_addon_dos\\" /f /reg:32 >/dev/null
  wine reg delete 'HKLM\Software\Halvora Soft\Kumonami3' /f /reg:32 >/dev/null 2>&1 || true
  # Notepad shows the readme in both languages in a Japanese Gothic face, as on a
  # Japanese system (IPA Gothic for MS Gothic); its own face here has no kanji.
  wine reg add 'HKCU\Software\Microsoft\Notepad' /v lfFaceName /d IPAGothic /f >/dev/null

  mkdir -p "$folder"
  ln -sfn "$demo_fs2004" "$folder/Flight Simulator 9"
  ln -sfn "$demo_fs2002" "$folder/FS2002"
  ln -sfn "$demo_addon" "$folder/Kumonami4"
}

# Runs km4_demo_driver in mode on the tool and serves it. The driver prints a line
# for each step; "shot NAME LEFT TOP WIDTH HEIGHT" asks for a picture of that part
# of the screen, saved to the file that `demo_shot_file NAME` prints (none when it
# prints nothing), before the driver goes on. Every other line goes to
# `demo_on_line LINE`. Sets demo_tool_exit to the tool's exit code ("" if it never
# ended); fails when the driver does.
demo_drive() {
  local driver=$1 exe=$2 mode=$3
  local line name left top width height file driver_pid from_driver to_driver status=0
  # shellcheck disable=SC2034 # read by the caller
  demo_tool_exit=""
  coproc DRIVER { wine "$driver" "$exe" "$mode" 2>&1; }
  # Bash drops the coprocess's variables when it ends: keep its pipes and id.
  # shellcheck disable=SC2153 # DRIVER_PID is set by coproc
  driver_pid=$DRIVER_PID
  exec {from_driver}<&"${DRIVER[0]}" {to_driver}>&"${DRIVER[1]}"
  while IFS= read -r line <&"$from_driver"; do
    line=${line%$'\r'}
    case $line in
      "shot "*)
        read -r _ name left top width height <<<"$line"
        file=$(demo_shot_file "$name")
        if [[ -n $file ]]; then
          sleep 0.3 # let the window finish painting
          import -display "$DISPLAY" -window root -crop "${width}x${height}+${left}+${top}" +repage "$file"
          echo "  picture saved to $file (${width}x${height})"
        fi
        echo >&"$to_driver"
        ;;
      "exit "*)
        # shellcheck disable=SC2034 # read by the caller
        demo_tool_exit=${line#exit }
        ;&
      *) demo_on_line "$line" ;;
    esac
  done
  wait "$driver_pid" || status=1
  return "$status"
}
