#!/usr/bin/env bash
# Start-up speed under Wine: how long KM4_FS9.exe, KM4_FS8_update.exe and
# KM4_Launcher.exe take from their start to their first painted window, each
# beside an empty Win32 program with a window of the same size, built the same
# way (bench/startup/). Method and figures: docs/PERFORMANCE.md.
#
#   scripts/bench-startup.sh [--rounds N] [--idle] [--compare BUILD_DIR]
#
# Builds the Release windows-x64 programs, starts its own virtual display and
# Wine prefix (build/bench-startup/, kept between runs), fills the prefix with
# what the tools need to start as users see them (FS2004's, FS2002's and the
# add-on's registry keys and folders: scripts/demo-installation.sh), and runs
# km4_startup_probe: 3 warm-up rounds, then N rounds (default 10), each starting
# every program once, interleaved, with the wineserver kept warm. Prints the
# median of each and its ratio to the empty program. Target: at most 1.15x.
# --idle also prints when WaitForInputIdle returned for each start.
# --compare also starts the three programs of another windows-x64 build folder
# (say, one built from an earlier commit) in the same rounds, as "before:...".
# KM4_BUILD_DIR: another build folder of the same preset (default: the preset's own).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

rounds=10
probe_options=()
compare=""
while (($#)); do
  case $1 in
    --rounds) rounds=${2:?--rounds needs a number}; shift ;;
    --idle) probe_options+=(--idle) ;;
    --compare) compare=$(cd "${2:?--compare needs a build folder}" && pwd); shift ;;
    -h | --help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench-startup.sh: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

scripts/install-deps.sh

build=${KM4_BUILD_DIR:-$root/build/windows-x64}
echo "== building the programs and the empty program (windows-x64, Release) in $build"
cmake --preset windows-x64 -B "$build" >/dev/null
cmake --build "$build" -j2 --target KM4_FS9 KM4_FS8_update KM4_Launcher facmerge_standin \
  km4_empty_window km4_startup_probe km4_wine_warmup >/dev/null

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
# shellcheck source=scripts/demo-installation.sh
source scripts/demo-installation.sh
trap wine_env_stop EXIT
bench=$root/build/bench-startup
wine_env_start "$bench/prefix" "$build/tests/gui/km4_wine_warmup.exe"
# Both simulators' keys and folders, and the add-on's folder and key.
demo_install "$bench/demo" "$build"

fs9=$build/fs2004_tool/KM4_FS9.exe
fs8=$build/fs2002_tool/KM4_FS8_update.exe
launcher=$build/launcher/KM4_Launcher.exe
empty=$build/bench/startup/km4_empty_window.exe
# The client sizes of the main windows (the probe prints what it found; checked below).
tool_size=(520 222)
launcher_size=(480 150)

compared=()
if [[ -n $compare ]]; then
  compared=("before:KM4_FS9.exe=Z:$compare/fs2004_tool/KM4_FS9.exe"
    "before:KM4_FS8_update.exe=Z:$compare/fs2002_tool/KM4_FS8_update.exe"
    "before:KM4_Launcher.exe=Z:$compare/launcher/KM4_Launcher.exe")
fi

echo "== $rounds rounds after 3 warm-up rounds (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
out=$bench/probe.txt
wine "$build/bench/startup/km4_startup_probe.exe" --rounds "$rounds" --warm-up 3 "${probe_options[@]}" \
  "empty-${tool_size[0]}x${tool_size[1]}=Z:$empty ${tool_size[*]}" \
  "KM4_FS9.exe=Z:$fs9" \
  "KM4_FS8_update.exe=Z:$fs8" \
  "empty-${launcher_size[0]}x${launcher_size[1]}=Z:$empty ${launcher_size[*]}" \
  "KM4_Launcher.exe=Z:$launcher" "${compared[@]}" | tr -d '\r' | tee "$out" | grep -v '^start ' || true
if grep -q '^error ' "$out" || ! grep -q '^start ' "$out"; then
  echo "bench-startup.sh: the measurement failed (all its lines: $out)" >&2
  exit 1
fi

# The same client size as the empty window it is compared with, or the ratio means nothing.
size_of() { awk -v l="$1" '$1 == "window" && $2 == l { print $4 }' "$out"; }
for pair in "KM4_FS9.exe ${tool_size[0]}x${tool_size[1]}" "KM4_FS8_update.exe ${tool_size[0]}x${tool_size[1]}" \
  "KM4_Launcher.exe ${launcher_size[0]}x${launcher_size[1]}"; do
  read -r label size <<<"$pair"
  if [[ $(size_of "$label") != "$size" ]]; then
    echo "bench-startup.sh: $label showed a window of $(size_of "$label"), not $size" >&2
    exit 1
  fi
done

echo
awk -v target=1.15 '
  function median(label,   n, i, j, t, v) {
    n = count[label]
    for (i = 1; i <= n; i++) v[i] = ms[label, i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j-1] > v[j]; j--) { t = v[j]; v[j] = v[j-1]; v[j-1] = t }
    low[label] = v[1]; high[label] = v[n]
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  $1 == "start" && $2 !~ /^w/ { ms[$3, ++count[$3]] = $4 }
  $1 == "window" { size[$2] = $4 }
  END {
    printf "%-26s %10s %16s %12s %8s %s\n", "program", "median ms", "(min-max)", "empty ms", "ratio", "target <= " target "x"
    n = split("KM4_FS9.exe KM4_FS8_update.exe KM4_Launcher.exe", programs, " ")
    if (count["before:KM4_FS9.exe"]) n = split("before:KM4_FS9.exe KM4_FS9.exe before:KM4_FS8_update.exe " \
      "KM4_FS8_update.exe before:KM4_Launcher.exe KM4_Launcher.exe", programs, " ")
    for (p = 1; p <= n; p++) {
      label = programs[p]; base = "empty-" size[label]
      m = median(label); e = median(base)
      printf "%-26s %10.1f %16s %12.1f %8.2f %s\n", label, m, sprintf("(%.0f-%.0f)", low[label], high[label]),
        e, m / e, m / e <= target ? "met" : "missed"
    }
    printf "(empty: %s and %s with nothing in it; %d rounds each)\n", "empty-" size["KM4_FS9.exe"],
      "empty-" size["KM4_Launcher.exe"], count["KM4_FS9.exe"]
  }' "$out"
