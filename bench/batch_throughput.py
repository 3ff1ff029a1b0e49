#!/usr/bin/env python3
"""Times tessary-cli's batch against a shell loop of one-picture runs, on
generated photos (1 to 12 megapixels) and 1920x1080 screenshots, hiding
faces and contact details (--mosaic-faces --cover-text email,phone):

- pictures per second of the batch with -j 1 and -j 2, and of xargs -P 1 and
  -P 2 running one tessary-cli per picture, side by side, best of --rounds;
- the batch's own cost per picture: its wall time beyond the time its
  workers spent on the pictures (read, find, hide, save), from its report;
- the cost of each picture beyond the finders' own work: a -j 1 batch that
  reads and saves every picture with no finder (--gray-rect 0,0,1,1) beside
  the -j 1 batch with the finders;
- the processor time of each run, which shows how much of the cores -j 1
  leaves idle for -j 2 to take, and a -j 1 batch on one of the processors
  alone, beside which -j 2 shows what a second worker on a second
  processor brings;
- the peak memory (largest resident set) of the batch with -j 1 and -j 2;
- with --slurm, the one-node Slurm array of scripts/test-slurm against a
  local batch of the same 40 pictures (root and install-deps --cluster).

    bench/batch_throughput.py TESSARY_CLI [--count 400] [--scale 1] [--rounds 1]
                              [--pictures DIR]

--scale multiplies every picture's pixel count, so that a quick run on a
busy machine stays short; the sizes are printed with the figures.
--pictures keeps the generated pictures in DIR for the next run. Every
output of each run is checked against the -j 1 batch's. Needs Pillow
(python3-pil). Quote the machine's load beside the figures: they are
only comparable side by side on the same machine."""
import argparse
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw, ImageFilter, ImageFont

OPERATIONS = ["--mosaic-faces", "--cover-text", "email,phone"]
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def photo(rng, megapixels, path):
    width = int(math.sqrt(megapixels * 1e6 * 4 / 3))
    height = width * 3 // 4
    small = Image.new("RGB", (max(8, width // 16), max(6, height // 16)))
    small.putdata([tuple(rng.randrange(256) for _ in range(3))
                   for _ in range(small.width * small.height)])
    image = small.resize((width, height), Image.BICUBIC).filter(ImageFilter.GaussianBlur(2))
    image.save(path, quality=90)


def screenshot(rng, scale, path, number):
    width, height = int(1920 * math.sqrt(scale)), int(1080 * math.sqrt(scale))
    image = Image.new("RGB", (width, height), (248, 248, 246))
    draw = ImageDraw.Draw(image)
    size = max(10, int(16 * math.sqrt(scale) / math.sqrt(0.25)) // 2)
    font = ImageFont.truetype(FONT, size)
    y = 10
    while y < height - size * 2:
        words = rng.choice([f"Send it to user{number}.{y}@example.com before noon",
                            f"Call the desk on +44 20 7946 {rng.randrange(1000, 9999)}",
                            "Minutes of the weekly review, second draft"])
        draw.text((12, y), words, fill=(30, 30, 35), font=font)
        y += size * 2
    image.save(path)


def make_pictures(folder, count, scale):
    """Draws the pictures into `folder`, leaving those it holds already:
    each is drawn from a generator seeded by its number alone."""
    names = []
    for i in range(count):
        rng = random.Random(400 + i)
        name = f"shot{i:04d}.png" if i % 2 else f"photo{i:04d}.jpg"
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            if i % 2:
                screenshot(rng, scale, path, i)
            else:
                photo(rng, (1 + (i // 2) % 12) * scale, path)
        names.append(path)
    return names


def timed(command, **kwargs):
    """Wall seconds, processor seconds and the largest resident set (MB) of
    the command and the processes it waited for."""
    start = time.monotonic()
    process = subprocess.Popen(command, **kwargs)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed ({status}): {' '.join(command)}")
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def same_outputs(reference, other):
    for name in os.listdir(reference):
        with open(os.path.join(reference, name), "rb") as a, \
                open(os.path.join(other, name), "rb") as b:
            if a.read() != b.read():
                sys.exit(f"{other}/{name} differs from {reference}/{name}")


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def worked_seconds(report):
    """The seconds the report's pictures took, each from its start to its end."""
    worked = 0.0
    with open(report) as f:
        for line in f:
            worked += json.loads(line)["seconds"]
    return worked


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--count", type=int, default=400)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--pictures")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--slurm", action="store_true")
    arguments = parser.parse_args()
    cli = os.path.abspath(arguments.cli)

    work = tempfile.mkdtemp(prefix="tessary-batch-bench.")
    try:
        folder = os.path.abspath(arguments.pictures or os.path.join(work, "in"))
        os.makedirs(folder, exist_ok=True)
        pictures = make_pictures(folder, arguments.count, arguments.scale)
        listing = os.path.join(work, "list")
        with open(listing, "w") as f:
            f.write("\n".join(pictures) + "\n")
        shot = (int(1920 * math.sqrt(arguments.scale)), int(1080 * math.sqrt(arguments.scale)))
        print(f"{arguments.count} pictures: photos of {arguments.scale:g} to "
              f"{12 * arguments.scale:g} MP, screenshots of {shot[0]}x{shot[1]}; "
              f"{' '.join(OPERATIONS)}; {len(os.sched_getaffinity(0))} processors; "
              f"load average {load_average()} at the start")

        def batch(jobs, out, operations=OPERATIONS, pinned=()):
            return timed([*pinned, cli, *operations, "--files-from", listing, "--out-dir", out,
                          "-j", str(jobs), "--quiet", "--report", f"{out}.jsonl"], cwd=work)

        def loop(jobs, out):
            script = f'exec "$0" "$1" {" ".join(OPERATIONS)} -o "{out}/${{1##*/}}" 2>/dev/null'
            return timed(["xargs", "-P", str(jobs), "-n", "1", "sh", "-c", script, cli],
                         stdin=open(listing), cwd=work)

        def unfound(jobs, out):
            return batch(jobs, out, ["--gray-rect", "0,0,1,1"])

        first = min(os.sched_getaffinity(0))

        def alone(jobs, out):
            return batch(jobs, out, OPERATIONS, ["taskset", "-c", str(first)])

        runs = [("batch -j 1", batch, 1), ("batch -j 2", batch, 2),
                ("xargs -P 1", loop, 1), ("xargs -P 2", loop, 2),
                ("no finders -j 1", unfound, 1), ("batch -j 1 on 1 processor", alone, 1)]
        best = {}
        for round_ in range(arguments.rounds):
            for name, run, jobs in runs:
                out = os.path.join(work, name.replace(" ", "").replace("-", ""))
                shutil.rmtree(out, ignore_errors=True)
                if os.path.exists(f"{out}.jsonl"):
                    os.remove(f"{out}.jsonl")
                os.makedirs(out)
                seconds, cpu, megabytes = run(jobs, out)
                print(f"  round {round_ + 1} {name}: {seconds:.1f} s, {cpu:.1f} s of processor, "
                      f"{megabytes:.0f} MB peak, load {load_average()}", flush=True)
                if name not in best or seconds < best[name][0]:
                    best[name] = (seconds, cpu, megabytes,
                                  worked_seconds(f"{out}.jsonl") if run != loop else None)
                if run != unfound and name != "batch -j 1":
                    same_outputs(os.path.join(work, "batchj1"), out)

        count = arguments.count
        rate = {name: count / seconds for name, (seconds, _, _, _) in best.items()}
        for name, _, _ in runs:
            seconds, cpu, megabytes, _ = best[name]
            print(f"{name}: {rate[name]:.3f} pictures/s, {seconds:.1f} s, processors busy "
                  f"{cpu / seconds:.2f} of the time, peak {megabytes:.0f} MB")
        print(f"-j 2 / -j 1: {rate['batch -j 2'] / rate['batch -j 1']:.2f}x on the same "
              f"processors, {rate['batch -j 2'] / rate['batch -j 1 on 1 processor']:.2f}x "
              f"against -j 1 on one of them; "
              f"batch / xargs: {rate['batch -j 1'] / rate['xargs -P 1']:.2f}x at 1, "
              f"{rate['batch -j 2'] / rate['xargs -P 2']:.2f}x at 2; peak memory -j 2 / -j 1: "
              f"{best['batch -j 2'][2] / best['batch -j 1'][2]:.2f}x")
        for name in ("batch -j 1", "batch -j 2"):
            wall, _, _, worked = best[name]
            jobs = int(name[-1])
            print(f"the batch's own cost at {name[6:]}: "
                  f"{100 * (wall - worked / jobs) / wall:.2f}% of its wall time beyond the "
                  f"pictures' own (read, find, hide, save)")
        print(f"reading and saving without the finders: "
              f"{100 * best['no finders -j 1'][0] / best['batch -j 1'][0]:.1f}% of the -j 1 "
              f"batch's wall time")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    if arguments.slurm:
        here = os.path.dirname(os.path.abspath(__file__))
        subprocess.run([os.path.join(here, "..", "scripts", "test-slurm"), cli], check=True)


main()
