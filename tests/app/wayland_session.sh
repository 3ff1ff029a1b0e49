# Sourced by the real-window tests in a Wayland session: what such a test
# needs before it starts its compositor, whom the compositor runs as, the
# folder of its sockets, and the waits for a window the compositor places.
# The test defines fail().
#
#   begin_wayland_test WORK_FOLDER TOOL...
# skips unless each tool and Qt's Wayland plugin are installed, empties
# WORK_FOLDER and makes it the current folder, and chooses the session's
# user: sets session_user and as_session_user, the words that run a command
# as that user (both empty unless the test runs as root);
#   make_runtime_dir
# prints a new folder for the compositor's sockets, which its user owns;
#   repeat_keys_until SEND KEYS COMMAND...
# runs SEND with the words of KEYS, and again until COMMAND prints something;
# fails after five tries: on a loaded machine a key can reach a window just
# shown again before it takes keys;
#   end_session RUNTIME_DIR PID...
# ends the processes given (empty ones left out), waits for them and
# removes RUNTIME_DIR if one is given; never fails, as an exit trap must not.

skip() {
    echo "SKIP: $*"
    exit 77
}

repeat_keys_until() {
    local send=$1 keys=$2
    shift 2
    for _ in 1 2 3 4 5; do
        # shellcheck disable=SC2086
        "$send" $keys
        for _ in $(seq 30); do
            [ -n "$("$@" 2>/dev/null || true)" ] && return 0
            sleep 0.1
        done
    done
    return 1
}

end_session() {
    local runtime=$1 pid
    shift
    for pid in "$@"; do
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    [ -z "$runtime" ] || rm -rf "$runtime" || true
}

begin_wayland_test() {
    local work=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs it)"
    done
    compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland*.so" >/dev/null ||
        skip "Qt's Wayland plugin is not installed (qt6-wayland)"
    rm -rf "$work"
    mkdir -p "$work"
    cd "$work"
    choose_session_user
}

# Compositors refuse to run as root (sway), or run for another user's
# session: then they run as a system user of the tests' own.
choose_session_user() {
    session_user=
    as_session_user=()
    if [ "$(id -u)" -ne 0 ]; then return 0; fi
    session_user=tessary-wayland-test
    if ! id "$session_user" >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin "$session_user" 2>/dev/null ||
            skip "running as root, and no user to run the compositor as could be made"
    fi
    as_session_user=(setpriv --reuid="$session_user" --regid="$session_user" --clear-groups)
}

# The test's clients reach the sockets there as root or as that same user.
make_runtime_dir() {
    local dir
    dir=$(mktemp -d /tmp/tessary-wayland.XXXXXX)
    if [ -n "$session_user" ]; then chown "$session_user" "$dir"; fi
    chmod 700 "$dir"
    echo "$dir"
}

# Waits until the command prints something, and prints it (or fails after
# 20 s).
await_output() {
    local out=
    for _ in $(seq 400); do
        out=$("$@" 2>/dev/null || true)
        [ -n "$out" ] && { echo "$out"; return 0; }
        sleep 0.05
    done
    fail "nothing from '$*'"
}
# What the command prints once it prints the same twice 0.3 s apart: the
# window's rectangle once the window has stopped changing (or fails after
# 30 s).
settled() {
    local before='' now=''
    for _ in $(seq 100); do
        now=$("$@" 2>/dev/null || true)
        [ -n "$now" ] && [ "$now" = "$before" ] && { echo "$now"; return 0; }
        before=$now
        sleep 0.3
    done
    fail "the window never settled (last at '$now')"
}
# "moved" once the command prints a rectangle other than the one given.
moved_from() {
    local before=$1 now
    shift
    now=$("$@" 2>/dev/null || true)
    [ -n "$now" ] && [ "$now" != "$before" ] && echo moved
}
