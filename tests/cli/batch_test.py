#!/usr/bin/env python3
"""Runs tessary-cli over many pictures as a newsroom or a data team would:

- a mixed folder (BMP, JPEG, PNG, a file that is no picture, one whose output
  folder can't be written) against one-input runs of the same commands:
  every output the same bytes, one report line per picture with its status,
  exit status 1;
- runs killed with SIGKILL at random moments and started again with
  --skip-existing end with the outputs of a run left alone;
- shards 0..N-1 of a NUL-separated list with awkward names (spaces, a
  newline, bytes that aren't UTF-8, a repeat, empty entries) cover it once;
- the progress line on a pseudo-terminal (script), none without one;
- usage errors before anything runs, and nothing left behind.

    batch_test.py TESSARY_CLI SCRATCH_DIR

Needs Pillow (Debian package python3-pil) to draw pictures and script
(bsdutils) for the terminal; skipped (77) without Pillow."""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    print("skipped: Pillow is not installed (Debian package python3-pil)")
    sys.exit(77)

CLI = os.path.abspath(sys.argv[1])
SCRATCH = os.path.abspath(sys.argv[2])
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def run(*arguments, stdin=None, cwd=None):
    return subprocess.run([CLI, *arguments], capture_output=True, input=stdin, cwd=cwd,
                          timeout=600)


def finders_built():
    probe = run("--list-faces", "none.png")
    return b"built without" not in probe.stderr


def picture(path, size, seed, mode="RGB", text=None):
    """A busy picture with, where asked, a line of text to find."""
    rng = random.Random(seed)
    image = Image.new(mode, size, (240, 240, 235, 255)[:len(mode)])
    draw = ImageDraw.Draw(image)
    for _ in range(40):
        x, y = rng.randrange(size[0]), rng.randrange(size[1])
        colour = tuple(rng.randrange(256) for _ in mode)
        draw.rectangle([x, y, x + rng.randrange(5, 60), y + rng.randrange(5, 40)], fill=colour)
    if text:  # at the bottom, away from the rectangles the tests hide
        top = size[1] - 50
        draw.rectangle([5, top, size[0] - 5, top + 40], fill=(250, 250, 250, 255)[:len(mode)])
        draw.text((10, top + 8), text, fill=(20, 20, 20, 255)[:len(mode)],
                  font=ImageFont.truetype(FONT, 18))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def report_lines(path):
    """Each line as an object, file names back as the bytes they were."""
    lines = []
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n"):
            if raw:
                line = json.loads(raw.decode("utf-8"))
                for key in ("input", "output"):
                    line[key] = os.fsencode(line[key])
                lines.append(line)
    return lines


def fresh(name):
    folder = os.path.join(SCRATCH, name)
    if os.path.exists(folder):
        subprocess.run(["chmod", "-R", "u+w", folder])
        shutil.rmtree(folder)
    os.makedirs(folder)
    return folder


def mixed_folder_against_single_runs(operations):
    folder = fresh("mixed")
    tree = os.path.join(folder, "tree")
    picture(os.path.join(tree, "a.bmp"), (330, 170), 1, text="mail jane.doe@example.com now")
    picture(os.path.join(tree, "b.jpg"), (320, 200), 2, text="call +44 20 7946 0958 today")
    picture(os.path.join(tree, "c.png"), (180, 120), 3, mode="RGBA")
    picture(os.path.join(tree, "locked", "d.png"), (100, 90), 4)
    with open(os.path.join(tree, "notes.png"), "w") as f:
        f.write("not a picture")
    out = os.path.join(folder, "out")
    os.makedirs(out)
    # Root writes into a read-only folder all the same; for it, a file stands
    # where the folder would be made.
    if os.geteuid() == 0:
        with open(os.path.join(out, "locked"), "w") as f:
            f.write("in the way")
    else:
        os.makedirs(os.path.join(out, "locked"))
        os.chmod(os.path.join(out, "locked"), 0o555)
    names = ["a.bmp", "b.jpg", "c.png", "locked/d.png", "notes.png"]
    report = os.path.join(folder, "report.jsonl")
    # One worker: its text reader, loaded once, reads every picture in turn.
    batch = run(*operations, "--out-dir", out, "--keep-tree", tree, "--report", report, "-j", "1",
                *[os.path.join(tree, n) for n in names])
    check(batch.returncode == 1, f"mixed batch: exit status {batch.returncode}, not 1")
    check(batch.stderr.endswith(b"tessary-cli: 2 of 5 pictures failed\n"),
          f"mixed batch: stderr {batch.stderr!r}")

    lines = report_lines(report)
    statuses = {os.path.relpath(os.fsdecode(l["input"]), tree): l["status"] for l in lines}
    check(len(lines) == 5 and statuses == {"a.bmp": "ok", "b.jpg": "ok", "c.png": "ok",
                                           "locked/d.png": "failed", "notes.png": "failed"},
          f"mixed batch: report {statuses}")
    for line in lines:
        if line["status"] == "ok":
            check(line["width"] > 0 and line["seconds"] >= 0 and "error" not in line,
                  f"mixed batch: ok line {line}")
            check([h["operation"] for h in line["hidden"]] == operations_shown(operations),
                  f"mixed batch: hidden {line['hidden']}")
        else:
            check(line["error"] and "\n" not in line["error"], f"mixed batch: failed line {line}")

    single = os.path.join(folder, "single")
    for name in names[:3]:
        target = os.path.join(single, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        one = run(os.path.join(tree, name), *operations, "-o", target)
        check(one.returncode == 0, f"single run of {name}: {one.stderr!r}")
        check(read(target) == read(os.path.join(out, name)),
              f"{name}: the batch's output differs from the one-input run's")
    texts = [h for l in lines if l["status"] == "ok" for h in l["hidden"]
             if h["operation"].startswith("--cover-text")]
    if texts:
        check(sum(len(h["boxes"]) for h in texts) >= 2, f"text was left: {texts}")


def operations_shown(operations):
    shown, i = [], 0
    while i < len(operations):
        option = operations[i]
        takes = option.endswith(("-text", "-rect", "-at"))
        shown.append(option + (" " + operations[i + 1] if takes else ""))
        i += 2 if takes else 1
    return shown


def killed_runs_resume_to_the_same_outputs():
    folder = fresh("resume")
    names = [f"p{i:02d}.{['png', 'bmp', 'jpg'][i % 3]}" for i in range(12)]
    for i, name in enumerate(names):
        picture(os.path.join(folder, "in", name), (1200, 900), 10 + i)
    inputs = [os.path.join(folder, "in", n) for n in names]
    operations = ["--block", "6", "--mosaic", "--gray-rect", "0,0,600,450"]
    whole = os.path.join(folder, "whole")
    os.makedirs(whole)
    check(run(*operations, "--out-dir", whole, "-j", "2", *inputs).returncode == 0,
          "resume: the uninterrupted run failed")
    rng = random.Random(26)
    for round_ in range(4):
        out = fresh(f"resume/out{round_}")
        report = os.path.join(folder, f"report{round_}.jsonl")
        command = [CLI, *operations, "--out-dir", out, "-j", "2", "--skip-existing", "--report",
                   report, *inputs]
        kills = 0
        for _ in range(3):
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.05, 0.6))
            if process.poll() is None:
                process.send_signal(signal.SIGKILL)
                kills += 1
            process.wait()
        finish = subprocess.run(command, capture_output=True)
        check(finish.returncode == 0, f"resume round {round_}: {finish.stderr!r}")
        check(sorted(os.listdir(out)) == sorted(names),
              f"resume round {round_}: left {sorted(os.listdir(out))}")
        for name in names:
            check(read(os.path.join(out, name)) == read(os.path.join(whole, name)),
                  f"resume round {round_}: {name} differs from the uninterrupted run's")
        # A kill between a save and its line leaves the picture to be
        # reported as skipped by the next run.
        lines = report_lines(report)
        done = {os.path.basename(l["input"]) for l in lines if l["status"] in ("ok", "skipped")}
        check(done == {os.fsencode(n) for n in names} and
              all(l["status"] != "failed" for l in lines),
              f"resume round {round_}: the report's lines name {sorted(done)}")
        print(f"resume round {round_}: {kills} kills, {len(lines)} report lines")


def shards_cover_an_awkward_list_once():
    folder = fresh("shards")
    names = [b"plain.png", b"with space.png", b"new\nline.png", b"\xff\xfe latin.png",
             b"caf\xc3\xa9.bmp", b"-dash.png", b"z.jpg"]
    for i, name in enumerate(names):
        picture(os.fsdecode(os.path.join(os.fsencode(folder), b"in", name)), (60, 40), 30 + i)
    listed = [b"in/" + n for n in names] + [b"in/plain.png"]
    listing = os.path.join(folder, "list")
    with open(listing, "wb") as f:
        f.write(b"\0".join(listed[:3]) + b"\0\0" + b"\0".join(listed[3:]))
    os.makedirs(os.path.join(folder, "out"))
    seen = []
    for shard in range(3):
        report = f"r{shard}.jsonl"
        # One shard reads the list from standard input.
        source = "-" if shard == 1 else "list"
        run("--gray", "--files-from", source, "-0", "--out-dir", "out", "--shard", f"{shard}/3",
            "--report", report, cwd=folder, stdin=read(listing))
        seen += [(l["input"], l["status"]) for l in report_lines(os.path.join(folder, report))]
    expected = sorted([(b"in/" + n, "ok") for n in names] + [(b"in/plain.png", "failed")])
    check(sorted(seen) == expected, f"shards: reports hold {sorted(seen)}")
    for name in names:
        check(os.path.exists(os.path.join(os.fsencode(folder), b"out", name)),
              f"shards: no output for {name!r}")


def progress_only_on_a_terminal():
    folder = fresh("progress")
    for i in range(3):
        picture(os.path.join(folder, f"p{i}.png"), (80, 60), 50 + i)
    if not shutil.which("script"):
        print("progress on a terminal: not checked, script (bsdutils) is not installed")
        return
    base = f"'{CLI}' --gray --out-dir out p0.png p1.png p2.png"
    for extra, on_terminal, shown in [("", True, True), ("--quiet", True, False),
                                      ("", False, False), ("--progress", False, True)]:
        shutil.rmtree(os.path.join(folder, "out"), ignore_errors=True)
        os.makedirs(os.path.join(folder, "out"))
        command = f"{base} {extra} 2>stderr"
        if on_terminal:
            # The batch's stderr is the pseudo-terminal; script copies it to a file.
            command = f"script -qec \"{base} {extra}\" /dev/null >stderr"
        subprocess.run(command, shell=True, cwd=folder, timeout=120, check=False)
        text = read(os.path.join(folder, "stderr"))
        has_line = b"\r\x1b[K" in text and b"3/3 done, 0 failed" in text
        check(has_line == shown, f"progress {extra or 'by default'} "
              f"{'on' if on_terminal else 'off'} a terminal: {text!r}")


def usage_errors_run_nothing():
    folder = fresh("usage")
    picture(os.path.join(folder, "a.png"), (40, 30), 60)
    picture(os.path.join(folder, "b", "a.png"), (40, 30), 61)
    os.makedirs(os.path.join(folder, "out"))
    cases = [
        (["--out-dir", "missing", "a.png"], "--out-dir missing: no such folder"),
        (["--out-dir", "a.png", "a.png"], "--out-dir a.png: not a folder"),
        (["--out-dir", "out", "--files-from", "nolist"], "can't read the list nolist: "),
        (["--out-dir", "out", "--shard", "5/4", "a.png"], "--shard takes K/N"),
        (["--out-dir", "out", "--shard", "x", "a.png"], "--shard takes K/N"),
        (["--out-dir", "out", "-j", "0", "a.png"], "-j takes a number"),
        (["--out-dir", "out", "--keep-tree", "b", "a.png"], "--keep-tree b: a.png is not inside"),
    ]
    for arguments, message in cases:
        done = run("--gray", "--report", "r.jsonl", *arguments, cwd=folder)
        check(done.returncode == 2 and done.stderr.startswith(b"tessary-cli: " + message.encode())
              and b"\nusage: tessary-cli" in done.stderr,
              f"{arguments}: {done.returncode} {done.stderr[:120]!r}")
        check(not os.listdir(os.path.join(folder, "out"))
              and not os.path.exists(os.path.join(folder, "r.jsonl")),
              f"{arguments}: left files behind")

    # Two INPUTs for one output, a missing one, an empty list entry: the
    # first is saved, the rest fail, and the batch goes on.
    with open(os.path.join(folder, "list"), "w") as f:
        f.write("a.png\n\nmissing.png\nb/a.png\n")
    done = run("--gray", "--files-from", "list", "--out-dir", "out", cwd=folder)
    check(done.returncode == 1, f"colliding outputs: exit status {done.returncode}")
    check(sorted(done.stderr.splitlines()) == [
        b"tessary-cli: 2 of 3 pictures failed", b"tessary-cli: b/a.png: out/a.png is the output "
        b"of a.png already", b"tessary-cli: can't read missing.png: no such file or folder"],
          f"colliding outputs: {done.stderr!r}")
    single = run(os.path.join(folder, "a.png"), "--gray", "-o", os.path.join(folder, "one.png"))
    check(single.returncode == 0 and read(os.path.join(folder, "one.png"))
          == read(os.path.join(folder, "out", "a.png")), "colliding outputs: the first lost")
    # Saving over an INPUT takes --in-place.
    original = read(os.path.join(folder, "a.png"))
    done = run("--gray", "--out-dir", ".", "a.png", cwd=folder)
    check(done.returncode == 1 and b"tessary-cli: a.png: a.png is an INPUT" in done.stderr
          and read(os.path.join(folder, "a.png")) == original,
          f"output over an INPUT: {done.stderr!r}")


def in_place_over_several():
    folder = fresh("in-place")
    for seed, name in enumerate(("a.png", "b.jpg", "c.bmp")):
        picture(os.path.join(folder, name), (90, 70), 70 + seed)
        shutil.copy(os.path.join(folder, name), os.path.join(folder, "one-" + name))
        check(run(os.path.join(folder, "one-" + name), "--gray", "--in-place").returncode == 0,
              f"in place: the one-input run of {name} failed")
    done = run("--gray", "--in-place", "a.png", "b.jpg", "./c.bmp", "c.bmp", cwd=folder)
    check(done.returncode == 1 and done.stderr.endswith(b"1 of 4 pictures failed\n"),
          f"in place: {done.returncode} {done.stderr!r}")
    for name in ("a.png", "b.jpg", "c.bmp"):
        check(read(os.path.join(folder, name)) == read(os.path.join(folder, "one-" + name)),
              f"in place: {name} differs from the one-input run's")


def main():
    os.makedirs(SCRATCH, exist_ok=True)
    operations = ["--mosaic-rect", "20,30,90,60", "--cover-at", "5,5"]
    if finders_built():
        operations += ["--mosaic-faces", "--cover-text", "email,phone"]
    else:
        print("text and faces: not checked, this build has no finders")
    mixed_folder_against_single_runs(operations)
    killed_runs_resume_to_the_same_outputs()
    shards_cover_an_awkward_list_once()
    progress_only_on_a_terminal()
    usage_errors_run_nothing()
    in_place_over_several()
    if failures:
        print(f"{len(failures)} checks failed")
        sys.exit(1)
    print("batch runs: outputs, reports, resumption, shards, progress and usage errors as expected")


main()
