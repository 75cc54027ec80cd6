#!/usr/bin/env bash
# A demo installation for KM4_FS9.exe, shared by demo.sh and screenshots.sh.
# Source it, start a Wine environment (scripts/wine-env.sh), then:
#   demo_install <folder>
# It fills the running prefix with what FS2004 and the add-on's installer leave
# behind: their registry keys (in the 32-bit view, as 32-bit installers write
# them), an FS2004 folder with a default scenery library of about 120 areas, and
# the add-on's area folders inside it, each with its scenery file.
# Sets demo_sim (the FS2004 folder, Unix path) and demo_cfg (its scenery.cfg).
#   demo_install_fs2002 <folder> <KM4_FS8_update.exe> <stand-in FacMerge.exe>
# does the same for the FS2002 tool: FS2002's registry key and an FS2002 folder
# with a small default library and Scenedb\AFDFILES\scenery\japanafd.bgl, the
# add-on's FS2002 areas in it, and the tool in it beside a stand-in FacMerge.exe
# and the facility input files (New\, Org\), as the add-on delivers them.
# Sets demo_sim, demo_cfg, demo_afd (the folder of japanafd.bgl) and demo_tool
# (the copied KM4_FS8_update.exe).

# The add-on's area folders of each simulator, as its tools' catalogues name them.
demo_fs2004_areas=(AFCAD2 OrvaneShoto RJTF RJTO RJCH RJFF RJTT RJTT_GC4 Km4_Vehicles)
demo_fs2002_areas=(OrvaneShoto RJTF RJTO RJCH RJFF RJTT RJTT_GC2 Km4_Vehicles)

# Lays out areas under an add-on folder as the add-on delivers them:
# "Addon Scenery\Halvora Soft\<area>" with its scenery file in Scenery\ and an
# empty texture\. Needs no Wine: the installer's build takes its data from here.
#   demo_addon_areas <add-on folder> <area>...
demo_addon_areas() {
  local folder=$1 area
  shift
  for area in "$@"; do
    mkdir -p "$folder/Addon Scenery/Halvora Soft/$area/Scenery" \
             "$folder/Addon Scenery/Halvora Soft/$area/texture"
    printf 'BGL demo file of %s\n' "$area" > "$folder/Addon Scenery/Halvora Soft/$area/Scenery/$area.bgl"
  done
}

demo_sim_dos='C:\Program Files\Microsoft Games\Flight Simulator 9'
demo_sim=""
demo_cfg=""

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

demo_fs2002_sim_dos='C:\Program Files\Microsoft Games\FS2002'
demo_afd=""
demo_tool=""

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

demo_install_fs2002() {
  local folder=$1 exe=$2 facmerge=$3
  : "${WINEPREFIX:?start the Wine environment first}"
  demo_sim="$WINEPREFIX/drive_c/Program Files/Microsoft Games/FS2002"
  demo_cfg="$demo_sim/scenery.cfg"
  demo_afd="$demo_sim/Scenedb/AFDFILES/scenery"
  demo_tool="$demo_sim/KM4_FS8_update.exe"

  rm -rf "$demo_sim"
  mkdir -p "$demo_sim/Scenery/World/scenery" "$demo_sim/Scenery/BASE/scenery" \
           "$demo_sim/Addon Scenery/scenery" "$demo_afd"
  : > "$demo_sim/fs2002.exe"
  demo_fs2002_library > "$demo_cfg"
  printf 'BGL demo facility data of Japan\n' > "$demo_afd/japanafd.bgl"

  local airport
  demo_addon_areas "$demo_sim" "${demo_fs2002_areas[@]}"
  # The tool and what the add-on delivers beside it. FacMerge.exe here is the
  # suite's stand-in: it records its start and changes no facility data.
  cp "$exe" "$demo_tool"
  cp "$facmerge" "$demo_sim/FacMerge.exe"
  mkdir -p "$demo_sim/New" "$demo_sim/Org"
  for airport in RJTT RJFF RJCH RJTO RJTF; do
    printf 'demo facility data of %s\r\n' "$airport" > "$demo_sim/New/AFCAD1_$airport.TXT"
    printf 'demo facility data of %s as FS2002 ships it\r\n' "$airport" > "$demo_sim/Org/$airport.TXT"
  done

  wine reg add 'HKLM\Software\Microsoft\Microsoft Games\Flight Simulator\8.0' \
    /v 'EXE Path' /d "$demo_fs2002_sim_dos" /f /reg:32 >/dev/null
  wine reg add 'HKLM\Software\Halvora Soft\Kumonami4' \
    /v Path /d "$demo_fs2002_sim_dos\\" /f /reg:32 >/dev/null
  wine reg delete 'HKLM\Software\Halvora Soft\Kumonami3' /f /reg:32 >/dev/null 2>&1 || true

  mkdir -p "$folder"
  ln -sfn "$demo_sim" "$folder/FS2002"
}

demo_install() {
  local folder=$1
  : "${WINEPREFIX:?start the Wine environment first}"
  demo_sim="$WINEPREFIX/drive_c/Program Files/Microsoft Games/Flight Simulator 9"
  demo_cfg="$demo_sim/scenery.cfg"

  # A fresh FS2004 folder every time; the prefix itself is kept between runs.
  rm -rf "$demo_sim"
  mkdir -p "$demo_sim/Scenery/World/scenery" "$demo_sim/Scenery/BASE/scenery" \
           "$demo_sim/Addon Scenery/scenery"
  : > "$demo_sim/fs9.exe"
  demo_default_library > "$demo_cfg"

  # The add-on installs into the FS2004 folder itself.
  demo_addon_areas "$demo_sim" "${demo_fs2004_areas[@]}"

  wine reg add 'HKLM\Software\Microsoft\Microsoft Games\Flight Simulator\9.0' \
    /v 'EXE Path' /d "$demo_sim_dos" /f /reg:32 >/dev/null
  wine reg add 'HKLM\Software\Halvora Soft\Kumonami4' \
    /v Path /d "$demo_sim_dos\\" /f /reg:32 >/dev/null
  wine reg delete 'HKLM\Software\Halvora Soft\Kumonami3' /f /reg:32 >/dev/null 2>&1 || true

  mkdir -p "$folder"
  ln -sfn "$demo_sim" "$folder/Flight Simulator 9"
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
