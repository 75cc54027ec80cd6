#!/usr/bin/env bash
# Turns a shipped text's UTF-8 source (LF line breaks) into what Notepad on every
# Windows from XP on shows in both languages: UTF-16 LE with its byte order mark
# and CRLF line breaks.
#   scripts/notepad-text.sh <source> <target>
set -euo pipefail

fail() { echo "notepad-text.sh: $*" >&2; exit 1; }

source=${1:?source} target=${2:?target}
[[ -f $source ]] || fail "missing $source"
if grep -q $'\r' "$source"; then fail "$source has CR line breaks; keep it LF"; fi
iconv -f UTF-8 -t UTF-8 "$source" >/dev/null || fail "$source is not UTF-8"
mkdir -p "$(dirname "$target")"
{ printf '\xff\xfe'; sed 's/$/\r/' "$source" | iconv -f UTF-8 -t UTF-16LE; } >"$target"
