#!/usr/bin/env bash
# Runs a Windows test program under Wine for ctest (the cross build's emulator).
# Now and then Wine's loader cannot set up a new process before any code of the
# program runs: the fresh process's address space clashes ("failed to map the
# shared user data") and it ends at once with nothing printed. Such a start, and
# only such a start, is tried again, and the retry is said on stderr. Anything
# the program itself did, a crash included, is passed on as it is.
set -u

# The program, also where the caller's shell exported a function of that name.
wine_bin=${KM4_WINE:-wine}
tries=3
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# Streams what the program prints, as ctest expects, and keeps a copy to look at.
run_once() {
  { command "$wine_bin" "$@" 2>&1 1>&3 3>&- | tee "$err" >&2; exit "${PIPESTATUS[0]}"; } 3>&1 | tee "$out"
  return "${PIPESTATUS[0]}"
}

for ((try = 1; ; try++)); do
  run_once "$@"
  status=$?
  if ((status != 0 && try < tries)) && [[ ! -s $out ]] &&
    grep -q 'failed to map the shared user data' "$err"; then
    echo "wine-emulator: Wine could not set up the process of $1 (try $try of $tries);" \
      "starting it again" >&2
    continue
  fi
  exit "$status"
done
