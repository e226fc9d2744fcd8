# What the Windows checks share: a folder of the check's own with a copy of
# the fixture's wine prefix (removed at the end, with the check's wine
# server and X server), wine run quietly in it, and the programs'
# expectations. Sourced by each check-*; BUILD is the fixture's folder.
set -euo pipefail
BUILD=$(realpath "${1:?the Windows build folder}")
[ -f "$BUILD/wine-prefix/system.reg" ] || { echo "no prepared wine prefix in $BUILD" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/yulemere-wine.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
cp -a "$BUILD/wine-prefix" "$WINEPREFIX"
xvfb_pid=
finish() {
  wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
check() {  # check WHAT COMMAND...: passes when the command succeeds
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
finished() {
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
}

# An X server of the check's own, on a display number it picks itself
# (-displayfd: checks running at once never meet): DISPLAY is set to it.
start_xvfb() {
  local size=${1:-1024x768x24} _
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(tr -d '\n' <"$work/display")"
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "no X server could be started" >&2
  exit 1
}

# C:\ of the prefix, and the user's roaming application data.
drive_c() { echo "$WINEPREFIX/drive_c"; }
appdata() { echo "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"; }

# The window of a program titled TITLE, waited for (30 s at most): its X id
# into $window, "" when none came.
wait_for_window() {
  window=
  local _
  for _ in $(seq 300); do
    window=$(xdotool search --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
}

# Snapshots of the headless Linux program at frames 1 to FRAMES into
# $work/$2/NNN.png, with a fresh settings file: snapshots LINUX FOLDER FRAMES ARGS...
snapshots() {
  local linux=$1 folder=$work/$2 frames=$3 f
  shift 3
  mkdir -p "$folder"
  local args=()
  for f in $(seq "$frames"); do args+=("--snapshot=$f:$folder/$(printf %03d "$f").png"); done
  "$linux" --headless --settings="$folder/settings.INI" "$@" "${args[@]}" --frames=$((frames + 1))
}

# Whether the window, with its program stopped, shows one of the headless
# snapshots in FOLDER: looks PID WINDOW FOLDER. A look may catch the window
# before its first frame or between the boxes of one: it is taken again,
# four times at most.
shows_headless_picture() {
  local pid=$1 id=$2 folder=$work/$3 attempt
  for attempt in 1 2 3 4; do
    sleep 0.7
    kill -STOP "$pid" || return 1
    sleep 0.3
    # A program stopped in the middle of its X requests may hold the
    # server: the shot then waits for nothing, and is taken again.
    rm -f "$work/look.png"
    timeout 10 import -window "$id" "$work/look.png" || true
    kill -CONT "$pid"
    [ -f "$work/look.png" ] || continue
    "$(dirname "${BASH_SOURCE[0]}")/shows_scaled.py" "$work/look.png" "$folder"/[0-9]*.png && return 0
  done
  return 1
}

# Width and height of an X window, as "WxH".
window_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# Whether the window comes to be WxH within 10 s: has_size WINDOW WxH.
has_size() {
  local _
  for _ in $(seq 100); do
    [ "$(window_size "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# Gives the window the keyboard focus: a window not mapped yet cannot take
# it, and is asked again (6 s at most).
focus() {
  local _
  for _ in $(seq 30); do
    xdotool windowfocus --sync "$1" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
