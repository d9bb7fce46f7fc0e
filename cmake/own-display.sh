#!/usr/bin/env bash
# own-display.sh PROGRAM [ARGUMENTS...]: runs PROGRAM on a virtual X display of its own,
# which ends with it, and exits with PROGRAM's status.
#
# CTest starts every test program that needs X (velmaro_test(... GL ...)) through this
# script, so that no test sees the windows, the keyboard focus or the active window of
# another test program running at the same time: each has a screen (1280x1024, 24 bits)
# where its own windows are the only ones.
#
# The server takes a free display number itself and writes it once it accepts clients
# (-displayfd). It gets the parent-death signal: the program replaces this script (exec),
# so the server is stopped whenever the program ends, killed by CTest's time-out too. A
# server killed outright with it may leave its lock file in /tmp, which the next server
# of that number finds stale and takes over.
set -euo pipefail

# What the test preloads into the program (the sanitizer build keeps the GL driver
# loaded) is for the program only, not for this script's commands nor the X server.
preload_set=${LD_PRELOAD+set}
preload=${LD_PRELOAD-}
unset LD_PRELOAD
restore_preload() {
  if [ -n "$preload_set" ]; then export LD_PRELOAD=$preload; fi
}

me=${0##*/}
if [ $# -eq 0 ]; then
  echo "usage: $me PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi

# Asked for its list of tests, a test program opens no window.
for arg in "$@"; do
  if [ "$arg" = --gtest_list_tests ]; then
    restore_preload
    exec "$@"
  fi
done

if ! command -v Xvfb >/dev/null || ! command -v setpriv >/dev/null; then
  echo "$me: Xvfb (package xvfb) and setpriv (util-linux) are needed to give $1 a display" >&2
  exit 1
fi

# A program that is to draw no OpenGL (Qt's xcb without a GL integration) gets a server
# without GLX, which then loads no GL driver of its own and starts in less time.
server_options=()
if [ "${QT_XCB_GL_INTEGRATION:-}" = none ]; then server_options+=(-extension GLX); fi

log=$(mktemp)
exec {numberfd}< <(exec setpriv --pdeathsig TERM \
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "${server_options[@]}" 3>&1 </dev/null >/dev/null 2>"$log")
server=$!
number=
read -r -t 60 -u "$numberfd" number || true
exec {numberfd}<&-
if [ -z "$number" ]; then
  echo "$me: the virtual X display did not start for $1:" >&2
  cat "$log" >&2
  kill "$server" 2>/dev/null || true
  rm -f "$log"
  exit 1
fi
rm -f "$log"

export DISPLAY=":$number"
restore_preload
exec "$@"
