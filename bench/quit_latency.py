#!/usr/bin/python3
"""Times Quit from the key to the end of the process, in an X server of its own.

    quit_latency.py TESSARY [--size 6000x4000] [--depth 24|32] [--runs 7]

Each run starts the window on a picture of that size, does what the case
says, then sends Ctrl+Q and waits for the process to end. Cases: "opened"
(nothing changed), "stroke" (a stroke, so the picture is kept unsaved),
"copy" (Ctrl+C, then at once Ctrl+Q, while the copy is still encoded),
"copied" (Ctrl+C, and Ctrl+Q once the clipboard offers it),
"stroke+copied" and "finding" (Ctrl+Q half a second into a text search). The key is sent by xdotool, whose own start is part of
the time measured. Medians in milliseconds; the kept pictures go to a
private XDG_STATE_HOME that is emptied between runs.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image


def start_x(width, height, work):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                             f"{width}x{height}x24", "-nolisten", "tcp"],
                            pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    display = os.read(read, 16).decode().strip()
    os.close(read)
    return xvfb, ":" + display


def xdotool(*args, check=True):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, check=check).stdout


def await_window():
    # A loaded machine can take many seconds to open a large picture.
    for _ in range(1200):
        found = xdotool("search", "--onlyvisible", "--name", r"^Tessary 0\.9a$", check=False).split()
        if found:
            return found[0]
        time.sleep(0.05)
    shown = [xdotool("getwindowname", w, check=False).strip()
             for w in xdotool("search", "--onlyvisible", "--name", ".", check=False).split()]
    sys.exit(f"the window never appeared; shown: {shown}")


def clipboard_offers_png():
    probe = subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"],
                           capture_output=True, text=True, timeout=5)
    return "image/png" in probe.stdout


def one_run(tessary, picture, case, state):
    shutil.rmtree(state, ignore_errors=True)
    env = dict(os.environ, XDG_STATE_HOME=state)
    app = subprocess.Popen([tessary, picture], env=env, stderr=subprocess.DEVNULL)
    window = await_window()
    xdotool("windowfocus", "--sync", window)
    time.sleep(0.5)
    if "stroke" in case:
        xdotool("mousemove", "--window", window, "60", "60")
        xdotool("mousedown", "1")
        xdotool("mousemove", "--window", window, "400", "300")
        xdotool("mouseup", "1")
        time.sleep(0.3)
    if case == "finding":
        # Find text... from the context menu, four entries from its end,
        # then the dialog's default button: the search runs for seconds.
        xdotool("mousemove", "--window", window, "300", "190")
        xdotool("click", "3")
        time.sleep(0.5)
        for _ in range(4):
            xdotool("key", "Up")
        xdotool("key", "Return")
        dialog = xdotool("search", "--sync", "--onlyvisible", "--name", "^Find text$").split()[0]
        # Without a window manager the keyboard goes to a window only when told.
        xdotool("windowfocus", "--sync", dialog)
        time.sleep(0.3)
        xdotool("key", "Return")
        time.sleep(0.5)
        xdotool("windowfocus", "--sync", window)
        if app.poll() is not None:
            sys.exit("the window ended before the search")
    if "cop" in case:
        xdotool("key", "ctrl+c")
        if case.endswith("copied"):
            for _ in range(600):
                if clipboard_offers_png():
                    break
                time.sleep(0.05)
            else:
                sys.exit("the copy never reached the clipboard")
    start = time.monotonic()
    xdotool("key", "ctrl+q")
    app.wait(timeout=60)
    took = (time.monotonic() - start) * 1000
    kept = os.listdir(os.path.join(state, "tessary")) if os.path.isdir(os.path.join(state, "tessary")) else []
    if ("stroke" in case) != bool(kept):
        sys.exit(f"{case}: {len(kept)} pictures kept")
    return took


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tessary")
    parser.add_argument("--size", default="6000x4000")
    parser.add_argument("--depth", type=int, choices=(24, 32), default=24)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cases", default="opened,stroke,copy,copied,stroke+copied,finding")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    work = tempfile.mkdtemp(prefix="quit-latency-")
    try:
        picture = os.path.join(work, "picture.png")
        mode = "RGBA" if args.depth == 32 else "RGB"
        Image.effect_noise((width, height), 60).convert(mode).save(picture, compress_level=1)
        # Room for the window, its frame and menu bar, so the picture opens at actual size.
        xvfb, display = start_x(width + 200, height + 200, work)
        os.environ["DISPLAY"] = display
        os.environ["QT_QPA_PLATFORM"] = "xcb"
        try:
            for case in args.cases.split(","):
                times = [one_run(args.tessary, picture, case, os.path.join(work, "state"))
                         for _ in range(args.runs)]
                print(f"{case:14} median {statistics.median(times):7.1f} ms   "
                      f"min {min(times):7.1f}   max {max(times):7.1f}   ({args.runs} runs)")
        finally:
            xvfb.terminate()
            xvfb.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
