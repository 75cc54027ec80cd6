#!/usr/bin/env bash
# Exits 0 when this machine's kernel runs 32-bit x86 programs (and so Wine's
# 32-bit loader and the i686 Windows programs). Exits 1 when it does not, and
# says why on stderr in one line: kernels built or booted without IA32 emulation
# answer "Exec format error". The test is the smallest static 32-bit Linux
# program, which only exits 0.
#
#   scripts/kernel-runs-32bit.sh [folder]
#
# The program is written to $TMPDIR (or /tmp); where no program may be started
# from there (a folder mounted noexec answers "Permission denied"), in folder
# (default: the repository's build folder). Where it could start nowhere, that
# tells nothing about the kernel: it exits 2 and says why on stderr in one line.
set -u
export LC_ALL=C # the reasons below are read in English
here=$(cd "$(dirname "$0")" && pwd)
folders=("${TMPDIR:-/tmp}" "${1:-$here/../build}")
# ELF header, one loadable segment, then: xor ebx,ebx; xor eax,eax; inc eax; int 0x80
elf='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5b\x00\x00\x00\x5b\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\x31\xdb\x31\xc0\x40\xcd\x80'

program=""
trap 'rm -f "$program"' EXIT
why=""
for folder in "${folders[@]}"; do
  [[ $folder == "${folders[0]}" ]] || mkdir -p "$folder" 2>/dev/null
  if ! program=$(mktemp "$folder/km4-32bit.XXXXXX" 2>/dev/null); then
    program=""
    why+="${why:+; }$folder: no file can be made there"
    continue
  fi
  printf '%b' "$elf" >"$program" && chmod +x "$program"
  error=$("$program" 2>&1)
  status=$?
  rm -f "$program"
  program=""
  if ((status == 0)); then exit 0; fi
  case $error in
    *"Exec format error"*)
      echo "a 32-bit program does not run here: ${error##*: }" >&2
      exit 1 ;;
  esac
  if ((status != 126 && status != 127)); then
    # It started, and then failed: the kernel loaded it but does not run it right.
    echo "a 32-bit program does not run here: it ended with status $status" >&2
    exit 1
  fi
  # Bash could not start it at all: the folder is the cause, not the kernel.
  why+="${why:+; }$folder: ${error##*: }"
done
echo "could not test whether 32-bit programs run here: no program could be started ($why)" >&2
exit 2
