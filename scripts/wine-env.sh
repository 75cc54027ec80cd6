#!/usr/bin/env bash
# A Wine environment for the Windows tests: a virtual X display of its own, a
# prefix made for the run, and a wineserver kept warm between the test programs.
# Source it, then:  wine_env_start <prefix-dir> [warm-up.exe]  ...  wine_env_stop
#
# A new prefix is booted and left to settle before anything else runs in it, and
# the warm-up program (tests/gui/km4_wine_warmup.exe) shows its first window, so
# that no test pays for the prefix's first moments. Wine's error lines ("err:")
# stay on: a test that fails because Wine failed says so in its log.
# The display and the prefix's server end with the shell that called
# wine_env_start, however it ends (a crash included), if wine_env_stop did not
# end them before.
#
# Where things are looked for, and who tells whether the kernel runs 32-bit
# programs: KM4_WINE_LIBDIR (Wine's loaders, default /usr/lib/wine), KM4_X11_DIR
# (the X servers' lock files and sockets, default /tmp) and KM4_KERNEL_PROBE
# (default scripts/kernel-runs-32bit.sh).

wine_env_xvfb_pid=""
wine_env_prefix=""
wine_env_watchdog_pid=""
# Where Wine's loaders are, and where X servers keep their lock files and sockets.
wine_env_libdir=${KM4_WINE_LIBDIR:-/usr/lib/wine}
wine_env_x11_dir=${KM4_X11_DIR:-/tmp}

# Debian's `wine` starts its 32-bit loader whenever wine32:i386 is installed, for
# 64-bit programs too, and on a kernel that runs no 32-bit programs that loader
# cannot start at all. There the 64-bit loader runs the 64-bit programs alone.
# KM4_WINE is the loader for everything here, as a full path (the tests' emulator
# reads it too); wine, in a script that sources this file, is that loader.
# Fails, with one line naming the Debian package, when a loader it needs is missing.
wine_env_pick_loader() {
  local probe=${KM4_KERNEL_PROBE:-$(dirname "${BASH_SOURCE[0]}")/kernel-runs-32bit.sh}
  local reason status=0 wine64=$wine_env_libdir/wine64
  reason=$("$probe" 2>&1) || status=$?
  if ! type -P wineserver >/dev/null; then
    echo "wine-env.sh: no wineserver: install the Debian package wine" >&2
    return 1
  fi
  if ((status == 1)); then
    if [[ -x $wine64 ]]; then
      export KM4_WINE=$wine64 WINELOADER=$wine64
      return 0
    fi
    # Debian 12 ships the 64-bit loader apart; without it `wine` starts the 32-bit
    # one, which cannot run here. Only where Wine has no loader apart (the 32-bit
    # one missing too) is `wine` itself the 64-bit one.
    if [[ -e $wine_env_libdir/wine ]] || ! type -P wine >/dev/null; then
      echo "wine-env.sh: this kernel runs no 32-bit programs and Wine's 64-bit loader" \
        "$wine64 is missing: install the Debian package wine64" >&2
      return 1
    fi
  fi
  if ((status > 1)); then
    # Not known: the 64-bit loader runs the 64-bit programs on either kind of kernel.
    echo "wine-env.sh: ${reason:-the kernel probe failed}; the 32-bit loader is not relied on" >&2
    if [[ -x $wine64 ]]; then
      export KM4_WINE=$wine64 WINELOADER=$wine64
      return 0
    fi
  fi
  if ! KM4_WINE=$(type -P wine); then
    echo "wine-env.sh: no wine: install the Debian package wine" >&2
    return 1
  fi
  export KM4_WINE
}
wine_env_pick_loader || return 1
wine() { command "$KM4_WINE" "$@"; }

wine_env_start() {
  local prefix=${1:-} warmup=${2:-}
  if [[ -z $prefix ]]; then
    echo "wine_env_start: a prefix folder is needed" >&2
    return 1
  fi
  mkdir -p "$(dirname "$prefix")"
  prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")

  # The first display number that nobody holds; another run may take the same one
  # at the same moment, and then our Xvfb ends and the next number is tried.
  local display=90 tries
  while :; do
    while [[ -e $wine_env_x11_dir/.X${display}-lock || -e $wine_env_x11_dir/.X11-unix/X${display} ]]; do
      display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    wine_env_xvfb_pid=$!
    tries=0
    until [[ -e $wine_env_x11_dir/.X11-unix/X${display} ]] || ! kill -0 "$wine_env_xvfb_pid" 2>/dev/null ||
      ((++tries > 100)); do
      sleep 0.05
    done
    sleep 0.1
    if kill -0 "$wine_env_xvfb_pid" 2>/dev/null && [[ -e $wine_env_x11_dir/.X11-unix/X${display} ]]; then
      break
    fi
    kill "$wine_env_xvfb_pid" 2>/dev/null || true
    wait "$wine_env_xvfb_pid" 2>/dev/null || true
    wine_env_xvfb_pid=""
    if ((display >= 150)); then
      echo "wine_env_start: no X display could be started" >&2
      return 1
    fi
    display=$((display + 1))
  done

  export DISPLAY=":$display" WINEPREFIX=$prefix WINEDEBUG=-all,err+all
  wine_env_prefix=$prefix
  wine_env_watch "$BASHPID"
  mkdir -p "$WINEPREFIX"
  local started=$SECONDS timings=""
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    # Boot the new prefix with a server of its own and wait until that server has
    # ended: every process the boot started (services, device drivers, the desktop)
    # has then finished and the registry is on disk. A persistent server started
    # first would keep the boot's processes alive, and the next program would boot
    # the prefix's services a second time while the tests already run.
    WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot -i >/dev/null 2>&1
    wineserver -w
    timings="booted in $((SECONDS - started)) s, "
  fi
  # Keep the server up for the whole run: a cold start costs a second per program.
  # setsid: a harness that ends process groups must not take the server with it.
  setsid wineserver -p >/dev/null 2>&1 </dev/null || true  # already running for this prefix
  # A program that crashes ends with its exception code: Wine's debugger would
  # start in its place and wait for ever, so a crash would hang the test. Both
  # registry views, for the 64-bit and the 32-bit programs.
  local view aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
  for view in 64 32; do
    wine reg add "$aedebug" /v Debugger /d '' /f /reg:$view >/dev/null 2>&1
    wine reg add "$aedebug" /v Auto /d 1 /f /reg:$view >/dev/null 2>&1
  done
  # Without a window manager every hidden window waits two seconds.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # The system's own fonts (Tahoma for captions and message boxes, Marlett for the
  # caption buttons) come with fonts-wine in /usr/share/wine/fonts, where this Wine
  # never finds them: it looks for them at "Z:\usr\share\wine\../fonts", a path
  # with ".." that it cannot open, and fontconfig does not know that folder. Without
  # them every caption is drawn in a fallback face and the close box as an "r".
  # Linked into C:\windows\Fonts they are where Windows keeps them.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts font
  mkdir -p "$fonts"
  for font in /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon; do
    if [[ -f $font && ! -e $fonts/${font##*/} ]]; then ln -s "$font" "$fonts/${font##*/}"; fi
  done
  # Japanese glyphs: IPA Gothic as Tahoma's fallback.
  local link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  wine reg add "$link" /v Tahoma /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >/dev/null 2>&1
  wine reg add "$link" /v 'Tahoma Bold' /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >/dev/null 2>&1
  font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
  if [[ -f $font && ! -e $fonts/ipag.ttf ]]; then
    ln -s "$font" "$fonts/ipag.ttf"
  fi
  # The windows ask for "ＭＳ Ｐゴシック" (MS PGothic), which Wine lacks; its pick for
  # a Shift-JIS face without Latin letters draws every caption as empty boxes. IPA
  # PGothic is the free font made to MS PGothic's measures, as a Japanese system has it.
  local face
  for face in 'ＭＳ Ｐゴシック' 'MS PGothic'; do
    LC_ALL=C.UTF-8 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' \
      /v "$face" /d IPAPGothic /f >/dev/null 2>&1
  done
  if [[ -n $warmup ]]; then
    local warm=$SECONDS
    if ! wine "$warmup"; then
      echo "wine_env_start: the prefix shows no window ($warmup failed)" >&2
      return 1
    fi
    timings+="first window in $((SECONDS - warm)) s, "
  fi
  echo "wine environment: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX (${timings}ready after $((SECONDS - started)) s)"
}

# A script that crashes runs no EXIT trap: a watchdog ends the display and the
# prefix's server when the script's process is gone, however it ended. It holds
# none of the caller's pipes, and a Ctrl-C or a harness that ends the process
# group does not end it. wine_env_stop ends it first.
wine_env_watch() {
  local owner=$1 xvfb=$wine_env_xvfb_pid prefix=$wine_env_prefix
  (
    trap '' INT HUP TERM
    trap 'exit 0' USR1
    while kill -0 "$owner" 2>/dev/null; do
      sleep 0.5 &
      wait $!
    done
    WINEPREFIX=$prefix wineserver -k
    kill "$xvfb" 2>/dev/null
  ) >/dev/null 2>&1 </dev/null &
  wine_env_watchdog_pid=$!
}

wine_env_stop() {
  if [[ -n $wine_env_watchdog_pid ]]; then
    kill -USR1 "$wine_env_watchdog_pid" 2>/dev/null || true
    wine_env_watchdog_pid=""
  fi
  # Only the server of the prefix that wine_env_start set up.
  if [[ -n $wine_env_prefix ]]; then
    WINEPREFIX=$wine_env_prefix wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$wine_env_prefix wineserver -w >/dev/null 2>&1 || true
    wine_env_prefix=""
  fi
  if [[ -n $wine_env_xvfb_pid ]]; then
    kill "$wine_env_xvfb_pid" 2>/dev/null || true
    wait "$wine_env_xvfb_pid" 2>/dev/null || true
    wine_env_xvfb_pid=""
  fi
}
