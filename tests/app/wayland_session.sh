# Sourced by the real-window tests in a Wayland session: whom the compositor
# runs as, and the folder of its sockets. The test defines skip().
#
#   choose_session_user
# sets session_user and as_session_user, the words that run a command as
# that user (both empty unless the test runs as root);
#   make_runtime_dir
# prints a new folder for the compositor's sockets, which its user owns.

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
