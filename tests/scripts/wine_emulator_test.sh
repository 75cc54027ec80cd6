#!/usr/bin/env bash
# The test emulator retries a start that Wine's loader failed, and nothing else:
# a fake wine plays each case's sequence of outcomes.
set -u
here=$(cd "$(dirname "$0")" && pwd)
emulator=$here/../../cmake/wine-emulator.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The fake: each call takes the next outcome from $scratch/plan, one a line:
#   loader  - the loader's failure: its err line, nothing on stdout, status 1
#   ok      - prints "ran", status 0
#   crash   - prints "ran", then the loader's line on stderr, status 3
#   fail    - prints nothing, status 4
cat >"$scratch/wine" <<'FAKE'
#!/usr/bin/env bash
plan=$(dirname "$0")/plan
outcome=$(head -n1 "$plan"); sed -i 1d "$plan"
echo called >>"$(dirname "$0")/calls"
case $outcome in
  loader) echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2; exit 1 ;;
  ok) echo ran; exit 0 ;;
  crash) echo ran; echo "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2; exit 3 ;;
  fail) exit 4 ;;
esac
FAKE
chmod +x "$scratch/wine"

passed=0 failed=0
check() {  # name, plan, expected status, expected stdout, expected calls
  local name=$1 plan=$2 want_status=$3 want_out=$4 want_calls=$5
  tr ' ' '\n' <<<"$plan" >"$scratch/plan"
  rm -f "$scratch/calls"
  local got_out got_status got_calls
  got_out=$(KM4_WINE=$scratch/wine "$emulator" test.exe --flag 2>/dev/null)
  got_status=$?
  got_calls=$(wc -l <"$scratch/calls")
  if [[ $got_status == "$want_status" && $got_out == "$want_out" && $got_calls == "$want_calls" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $name: status $got_status (want $want_status), stdout '$got_out' (want '$want_out'), calls $got_calls (want $want_calls)"
  fi
}

check "a clean run is passed on" "ok" 0 "ran" 1
check "a loader failure is started again" "loader ok" 0 "ran" 2
check "two loader failures, then it runs" "loader loader ok" 0 "ran" 3
check "three loader failures fail" "loader loader loader" 1 "" 3
check "a program that ran is never retried" "crash ok" 3 "ran" 1
check "another failure is never retried" "fail ok" 4 "" 1

echo "wine emulator tests: $passed passed, $failed failed"
((failed == 0))
