# What the package tests share; sourced by each, which is then given
# PACKAGE_DIR, where build-package put the package. Each test runs whole in a
# private mount namespace (unshare -m) in which the extracted package's
# folders are bound over the machine's: the package stands where it
# installs, and the machine's /usr is never changed. Root is needed for the
# namespace and to run the screensavers as an ordinary user (uid 65534), as
# they require.
set -euo pipefail

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "needs root for a private mount namespace and another user"
for tool in unshare setpriv dpkg-deb; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

if [ -z "${YULEMERE_IN_PACKAGE_ROOT:-}" ]; then
  export YULEMERE_IN_PACKAGE_ROOT=1
  exec unshare -m --propagation private -- "$0" "$@"
fi

package_dir=$1
deb=$(ls "$package_dir"/yulemere_*_*.deb | grep -v dbgsym | head -1)
[ -f "$deb" ] || fail "no package in $package_dir"

# Everything of a test lives here, readable by the unprivileged user.
work=$(mktemp -d /tmp/yulemere-package-XXXXXX)
chmod 755 "$work"
cleanups=()
cleanup() {
  local i
  for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}" || true; done
  rm -rf "$work"
}
trap cleanup EXIT
on_exit() { cleanups+=("$*"); }

# The package's files under $work/root.
dpkg-deb -x "$deb" "$work/root"

# The package's folders over the machine's own (each stands on the machine
# already: it is a mount point), holding what the machine has in them too,
# as if the package were installed (XScreenSaver's helpers live among its
# hacks). Files a test puts there go to $work.
bound_folders=(usr/games usr/libexec/xscreensaver usr/share/man/man6
  usr/share/xscreensaver/config usr/share/applications/screensavers)
for folder in "${bound_folders[@]}"; do
  [ -d "/$folder" ] || fail "/$folder is not on this machine"
  mkdir -p "$work/root/$folder"
  cp -a --no-clobber "/$folder/." "$work/root/$folder/"
  mount --bind "$work/root/$folder" "/$folder"
done

# The package's own folder of libraries (the videos' encoder module) is new
# to the machine, so nothing can be bound over it: the package's
# usr/lib/<triplet> is laid over the machine's instead, read-only, in this
# namespace alone.
for lib in "$work"/root/usr/lib/*/; do
  folder=usr/lib/$(basename "$lib")
  [ -d "/$folder" ] || fail "/$folder is not on this machine"
  mount -t overlay overlay -o "lowerdir=$work/root/$folder:/$folder" "/$folder"
done

# The unprivileged user's command prefix, with Debian's PATH for a user, and
# a home of its own.
user_home=$work/home
mkdir -p "$user_home"
chown 65534:65534 "$user_home"
as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups
  env PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games)

# Ends a process the test started: SIGTERM, and SIGKILL when it has not
# ended within ten seconds (XScreenSaver's daemon may miss a SIGTERM that
# comes while it unblanks).
stop() {
  kill "$1" 2>/dev/null || true
  local deadline=$((SECONDS + 10))
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Waits up to $1 seconds for a command to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# An X server of the test's own (-ac: the user's clients too); DISPLAY is
# set to it. A display number at random, far from the other tests' ones; a
# number in use makes the server end, and another one is tried.
start_xvfb() {
  local attempt number
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    number=$((8000 + RANDOM % 1000))
    rm -f "$work/xvfb.ready"
    Xvfb ":$number" -ac -nolisten tcp -screen 0 1280x1024x24 -displayfd 3 \
      3>"$work/xvfb.ready" >"$work/xvfb.log" 2>&1 &
    local pid=$!
    if wait_for 30 grep -q . "$work/xvfb.ready" 2>/dev/null && kill -0 $pid 2>/dev/null; then
      on_exit "stop $pid"
      export DISPLAY=":$number"
      return 0
    fi
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
  done
  fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# Starts XScreenSaver's daemon as the user with home $1, its output into
# $2; $daemon is its process. A daemon that quits before it answers (it may,
# on a loaded machine) is started again, twice at most.
start_xscreensaver() {
  local attempt
  for attempt in 1 2 3; do
    "${as_user[@]}" env HOME="$1" NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled: \
      xscreensaver -no-splash -verbose >"$2" 2>&1 &
    daemon=$!
    on_exit "stop $daemon"
    wait_for 20 xscreensaver-command -version >/dev/null 2>&1 && return 0
    stop $daemon
  done
  fail "XScreenSaver's daemon did not start: $(cat "$2")"
}

# Whether the X server's screen (or window $1) shows the trunk's brown,
# which only the tree has.
shows_tree() {
  import -window "${1:-root}" -depth 8 ppm:- 2>/dev/null |
    convert ppm:- -unique-colors txt:- 2>/dev/null | grep -qi '#AA5500'
}

# The processes running the installed program in this test's namespace
# (those of parallel tests have the same path in theirs).
program_processes() {
  local pid namespace
  namespace=$(readlink /proc/self/ns/mnt)
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/games/yulemere ] &&
      [ "$(readlink "/proc/$pid/ns/mnt" 2>/dev/null)" = "$namespace" ] && echo "$pid"
  done
  return 0
}
export -f program_processes

# A key's value in a settings file.
setting() { sed -n "s/^$2=\(.*\)\r\$/\1/p" "$1" | head -1; }
