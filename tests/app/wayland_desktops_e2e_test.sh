#!/usr/bin/env bash
# The window on the desktops most Wayland sessions run, each headless with
# one 1280x800 output: GNOME (gnome-shell, which places windows as mutter
# does) and KDE Plasma (KWin). On each, a picture larger than the output
# opens after "Can't fit to desktop" in a window whose whole frame lies in
# the area the desktop leaves its windows (below GNOME's top bar) and takes
# its height, which the desktop told, and stays there over two steps of zoom
# in; so does a small picture's window over four steps in, three out and
# three in again: each step in shows it afresh, for the desktop to place
# again.
#
#   wayland_desktops_e2e_test.sh TESSARY FAKE_KEYS WORK_FOLDER
# FAKE_KEYS is the test's keyboard for KWin ("none" where it wasn't built).
# A desktop that isn't installed or doesn't start is skipped with a message;
# the test skips (exit code 77) when both are.
set -euo pipefail
. "$(dirname "$0")/wayland_session.sh"
tessary=$1
fakeKeys=$2
work=$3
title='Tessary 0.9a'

fail() {
    echo "FAIL: ${desktop:+$desktop: }$*" >&2
    exit 1
}

begin_wayland_test "$work" dbus-run-session gdbus readelf convert

runtime=
desktop_pid=
app=
stop_desktop() {
    end_session "$runtime" "$app" "$desktop_pid"
    app='' desktop_pid='' runtime=''
}
trap stop_desktop EXIT

# Runs a command on the desktop's session bus, as the desktop's user.
on_bus() {
    "${as_session_user[@]}" env DBUS_SESSION_BUS_ADDRESS="$(cat "$runtime/bus")" "$@"
}

# Starts the desktop's compositor with a session bus of its own, which also
# stands in for the system bus it would otherwise look for; prints nothing
# and fails where it didn't start.
start_compositor() {
    local log=$1
    shift
    runtime=$(make_runtime_dir)
    env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" "${session_env[@]}" \
        "${as_session_user[@]}" dbus-run-session -- sh -c \
        'echo "$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/bus"
         echo $$ >"$XDG_RUNTIME_DIR/pid"
         DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS exec "$@"' compositor "$@" \
        >"$log" 2>&1 &
    session_pid=$!
    for _ in $(seq 200); do
        # Ended, the compositor takes its bus and what the bus started with it.
        [ -s "$runtime/pid" ] && desktop_pid=$(cat "$runtime/pid")
        [ -s "$runtime/bus" ] && [ -S "$runtime/wayland-0" ] && return 0
        kill -0 "$session_pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# --- GNOME: gnome-shell in unsafe mode answers JavaScript over D-Bus ---
gnome_eval() {
    on_bus gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$1" 2>/dev/null |
        sed -n "s/^(true, '\"\{0,1\}\(.*\)\"\{0,1\}')$/\1/p" | sed 's/"$//'
}
gnome_start() {
    command -v gnome-shell >/dev/null || return 1
    session_env=()
    start_compositor "$work/gnome-shell.log" gnome-shell --headless --wayland --no-x11 \
        --unsafe-mode --virtual-monitor 1280x800 || return 1
    # Started once its first animation is over; its overview, shown at
    # the start, is put away as a user's first window would.
    for _ in $(seq 200); do
        [ "$(gnome_eval 'Main.layoutManager._startingUp')" = false ] && break
        sleep 0.1
    done
    [ "$(gnome_eval 'Main.layoutManager._startingUp')" = false ] || return 1
    # A keyboard of the shell's own seat for the test's keys.
    [ "$(gnome_eval 'const C = imports.gi.Clutter;
        global.tessaryKeys = C.get_default_backend().get_default_seat()
            .create_virtual_device(C.InputDeviceType.KEYBOARD_DEVICE);
        "ready"')" = ready ] || return 1
    gnome_eval 'Main.overview.hide(); 1' >/dev/null
    await_output gnome_overview_gone >/dev/null
}
gnome_overview_gone() {
    [ "$(gnome_eval 'Main.overview.visible || Main.overview.animationInProgress')" = false ] &&
        echo gone
}
# "x y width height" of the frame of the window with the title, if shown.
gnome_window() {
    gnome_eval "global.get_window_actors().map(a => a.meta_window)
        .filter(w => w.get_title() === '$1' && !w.minimized)
        .map(w => { const r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height].join(' '); })
        .join(';')"
}
gnome_area() {
    gnome_eval 'const r = Main.layoutManager.getWorkAreaForMonitor(Main.layoutManager.primaryIndex);
        [r.x, r.y, r.width, r.height].join(" ")'
}
gnome_focused() {
    gnome_eval 'const w = global.display.focus_window; w ? w.get_title() : "none"'
}
# Keys of a chord pressed in order and released the other way round.
gnome_keys() {
    local js="const C = imports.gi.Clutter; let t = GLib.get_monotonic_time();" key i
    for key in "$@"; do
        js+="global.tessaryKeys.notify_keyval(t++, C.KEY_$(gnome_key "$key"), C.KeyState.PRESSED);"
    done
    for ((i = $# ; i > 0; i--)); do
        js+="global.tessaryKeys.notify_keyval(t++, C.KEY_$(gnome_key "${!i}"), C.KeyState.RELEASED);"
    done
    gnome_eval "$js 1" >/dev/null
}
gnome_key() {
    case $1 in ctrl) echo Control_L ;; *) echo "$1" ;; esac
}

# --- KDE: KWin runs scripts sent over D-Bus, which print to its log ---
kde_start() {
    command -v kwin_wayland >/dev/null || return 1
    [ -x "$fakeKeys" ] || return 1
    local kwin
    kwin=(kwin_wayland)
    # Where a container's bounds keep back the capability kwin_wayland's file
    # carries, the system refuses to run it; the dynamic loader runs it
    # without, and KWin is told that it is KWin all the same.
    if ! kwin_wayland --version >/dev/null 2>&1; then
        local loader
        loader=$(readelf -l "$(command -v kwin_wayland)" 2>/dev/null |
            sed -n 's/.*program interpreter: \(.*\)]/\1/p')
        [ -n "$loader" ] || return 1
        kwin=("$loader" "$(command -v kwin_wayland)")
    fi
    # The test's keyboard is allowed without a desktop file naming it; what
    # scripts print goes to the log, whichever level a KWin prints it at.
    session_env=(KWIN_FORCE_OWN_QPA=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_COMPOSE=Q
                 QT_FORCE_STDERR_LOGGING=1 QT_LOGGING_RULES=kwin_scripting.debug=true)
    start_compositor "$work/kwin.log" "${kwin[@]}" --virtual --width 1280 --height 800 \
        --no-lockscreen --no-global-shortcuts --socket wayland-0 || return 1
    for _ in $(seq 100); do
        [ -n "$(kde_area)" ] && break
        sleep 0.1
    done
    [ -n "$(kde_area)" ] || return 1
    # The keyboard is there for the test: it ends at once with nothing to press.
    "${as_session_user[@]}" env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-0 "$fakeKeys" \
        </dev/null >/dev/null
}
# Runs JavaScript in KWin and prints what it printed.
kde_script() {
    # Named apart from every other: it runs in a subshell of its own.
    local name id out=
    name=tessary$(date +%s%N)
    printf '%s\n' "function say(text) { print('$name ' + text); }" "$1" >"$runtime/$name.js"
    chmod 644 "$runtime/$name.js"
    id=$(on_bus gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.loadScript "$runtime/$name.js" "$name" 2>/dev/null |
        tr -dc 0-9) || true
    [ -n "$id" ] || return 0
    # KWin 5 names a script's object by its number, KWin 6 under /Scripting.
    on_bus gdbus call --session --dest org.kde.KWin --object-path "/$id" \
        --method org.kde.kwin.Script.run >/dev/null 2>&1 ||
        on_bus gdbus call --session --dest org.kde.KWin --object-path "/Scripting/Script$id" \
            --method org.kde.kwin.Script.run >/dev/null 2>&1 || true
    for _ in $(seq 40); do
        out=$(sed -n "s/^js: $name //p" "$work/kwin.log")
        [ -n "$out" ] && break
        sleep 0.05
    done
    on_bus gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.unloadScript "$name" >/dev/null 2>&1 || true
    [ "$out" = - ] || echo "$out"
}
kde_window() {
    kde_script "const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
        say(windows.filter(w => w.caption === '$1' && !w.minimized)
            .map(w => [w.frameGeometry.x, w.frameGeometry.y, w.frameGeometry.width,
                       w.frameGeometry.height].join(' ')).join(';') || '-');"
}
kde_area() {
    kde_script "const r = workspace.clientArea(KWin.MaximizeArea, workspace.activeScreen,
                                             workspace.currentDesktop);
        say([r.x, r.y, r.width, r.height].join(' '));"
}
kde_focused() {
    kde_script "say(workspace.activeClient ? workspace.activeClient.caption :
                    workspace.activeWindow ? workspace.activeWindow.caption : 'none');"
}
# Linux key codes, pressed by the test's keyboard as the compositor's user.
kde_keys() {
    local codes=() key
    for key in "$@"; do
        case $key in
        ctrl) codes+=(29) ;; equal) codes+=(13) ;; minus) codes+=(12) ;; q) codes+=(16) ;;
        Return) codes+=(28) ;;
        esac
    done
    echo "${codes[*]}" | "${as_session_user[@]}" env XDG_RUNTIME_DIR="$runtime" \
        WAYLAND_DISPLAY=wayland-0 "$fakeKeys" >/dev/null
}

# Presses the keys once the window has the focus.
keys_when_focused() {
    for _ in $(seq 30); do
        [ "$("${desktop}_focused")" = "$title" ] && break
        sleep 0.1
    done
    "${desktop}_keys" "$@"
}
until_done() {
    repeat_keys_until keys_when_focused "$@" || fail "'$1' had no effect"
}
gone() { [ -z "$("${desktop}_window" "$1")" ] && echo gone; }
ended() { kill -0 "$app" 2>/dev/null || echo ended; }
settled_window() { settled "${desktop}_window" "$title"; }
# Fails unless the whole frame lies in the area left to windows.
check_in_area() {
    local what=$1 x y w h ax ay aw ah
    read -r x y w h <<<"$(settled_window)"
    read -r ax ay aw ah <<<"$area"
    [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] &&
        [ $((y + h)) -le $((ay + ah)) ] ||
        fail "$what: window frame at $x,$y size ${w}x$h is not all in the area at $ax,$ay size ${aw}x$ah that the desktop leaves windows"
    echo "$desktop, $what: frame at $x,$y size ${w}x$h"
}
# The large picture's height decides its fit, and each desktop tells a new
# window how much room it has: the fitted window takes that whole height but
# for what the room kept for a title bar Qt can't measure before it is shown
# leaves over (11 pixels on GNOME and 7 on KDE with Qt 6.4). The 48-pixel
# panel kept where a desktop tells nothing would leave 16 more on GNOME,
# below its 32-pixel top bar, and 48 more on KDE.
check_fills_height() {
    local x y w h ax ay aw ah
    read -r x y w h <<<"$(settled_window)"
    read -r ax ay aw ah <<<"$area"
    [ $((ah - h)) -lt 16 ] ||
        fail "fitted: the window frame, ${w}x$h, leaves $((ah - h)) of the $ah rows the desktop leaves windows unused: the fit didn't take the room the desktop told"
}
zoom() {
    local before
    before=$(settled_window)
    until_done "ctrl $1" moved_from "$before" "${desktop}_window" "$title"
    check_in_area "$2"
}
quit_app() {
    until_done "ctrl q" ended
    local status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || fail "exit code $status after Ctrl+Q"
}

convert -seed 7 -size 400x300 plasma: -resize 1520x1120! -bordercolor black -border 40 \
    -type TrueColor BMP3:large.bmp
convert -seed 9 -size 240x160 plasma: -type TrueColor BMP3:small.bmp

unset DISPLAY
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-0
ran=()
for desktop in gnome kde; do
    if ! "${desktop}_start"; then
        echo "$desktop: skipped, its compositor is not installed, did not start or took no" \
            "keys (gnome-shell, or kwin_wayland and the test's keyboard; logs in $work)"
        stop_desktop
        continue
    fi
    export XDG_RUNTIME_DIR=$runtime
    area=$("${desktop}_area")

    "$tessary" large.bmp &
    app=$!
    await_output "${desktop}_window" error >/dev/null
    early=$("${desktop}_window" "$title")
    [ -z "$early" ] || fail "the window came before the message (at $early)"
    until_done Return gone error
    check_in_area "fitted"
    check_fills_height
    zoom equal "zoomed in once"
    zoom equal "zoomed in twice"
    quit_app

    "$tessary" small.bmp &
    app=$!
    await_output "${desktop}_window" "$title" >/dev/null
    check_in_area "small picture"
    # Shrinking keeps the window where it is; growing shows it afresh.
    for step in in in in in out out out in in in; do
        zoom "$([ $step = in ] && echo equal || echo minus)" "small picture zoomed $step"
    done
    quit_app

    stop_desktop
    ran+=("$desktop")
done
[ ${#ran[@]} -gt 0 ] || skip "neither GNOME's nor KDE's compositor could be run here"
echo "PASS: the window stays in the area left to windows on ${ran[*]}"
