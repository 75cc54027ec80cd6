#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, builds the native
# tree and runs its tests, builds the 64-bit Windows programs and runs their tests
# under Wine on a virtual display, builds the release (the 32-bit programs users
# get, their zip and installer) and checks it, then runs the Windows tests again
# on the release's own programs and installer, with 32-bit test programs, where
# the kernel runs 32-bit programs; where it does not, it says so.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "== native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs" | tee -a "$log"

echo "== windows-x64 build, tests under Wine"
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 -j "$jobs"
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
# Stop the display and the server also when a test fails; the script keeps ctest's status.
trap 'wine_env_stop; rm -f "$log"' EXIT
wine_env_start "$PWD/build/wine-test" build/windows-x64/tests/gui/km4_wine_warmup.exe
ctest --preset windows-x64 | tee -a "$log"
wine_env_stop
trap 'rm -f "$log"' EXIT

echo "== release folder, zip and installer (an i686 Release build of its own, about a minute)"
scripts/release.sh
tests/release/test_release.sh | tee -a "$log"

echo "== windows-x86: the release's programs and installer, tests under Wine (32-bit)"
# Built everywhere, so that the 32-bit tests at least compile where they cannot run.
cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86 -j "$jobs"
i686_note=""
i686_log=$(mktemp)
trap 'rm -f "$log" "$i686_log"' EXIT
probe_status=0
reason=$("${KM4_KERNEL_PROBE:-scripts/kernel-runs-32bit.sh}" "$PWD/build" 2>&1) || probe_status=$?
if ((probe_status == 0)); then
  trap 'wine_env_stop; rm -f "$log" "$i686_log"' EXIT
  wine_env_start "$PWD/build/wine-test-x86" build/windows-x86/tests/gui/km4_wine_warmup.exe
  ctest --preset windows-x86 | tee "$i686_log" | tee -a "$log"
  wine_env_stop
  trap 'rm -f "$log" "$i686_log"' EXIT
  ran=$(sed -n 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\)$/\1/p' "$i686_log")
  i686_note="i686 build: ${ran:-0} tests ran under Wine's 32-bit loader (windows-x86)"
  i686_note+=", $(grep -c '(Skipped)$' "$i686_log" || true) of them skipped"
elif ((probe_status == 1)); then
  i686_note="i686 tests not run: this kernel runs no 32-bit programs ($reason)"
  echo "$i686_note"
else
  i686_note="i686 tests not run: $reason"
  echo "$i686_note"
fi

echo "== fuzz target over its seed corpus"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
build/fuzz/fuzz/ini_fuzz -runs=0 fuzz/corpus

# One closing line for every ctest run and the release tests above (each stopped
# the script on a failure).
total=0
while read -r count; do total=$((total + count)); done \
  < <(sed -n -e 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\)$/\1/p' \
    -e 's/^release tests: \([0-9]*\) passed, 0 failed$/\1/p' "$log")
skipped=$(grep -c '(Skipped)$' "$log" || true)
echo "$i686_note"
echo "tests: $((total - skipped)) passed, 0 failed, $skipped skipped"
