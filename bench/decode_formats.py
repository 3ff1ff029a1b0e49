#!/usr/bin/env python3
"""Times opening a 12-megapixel HEIC, AVIF, WebP and TIFF with tessary-cli
beside each format's own command-line decoder writing to a null sink, run
alternately, and reports the median time and the peak memory of each:

    bench/decode_formats.py TESSARY_CLI [FOLDER] [RUNS]

tessary-cli reads the file whole, decodes it and prints its size (--info);
heif-convert writes raw YUV and dwebp a PAM to /dev/null; tiffcp, which
must seek back in what it writes, an uncompressed TIFF to a file in memory
(/dev/shm). The pictures, 8 bits a sample as a camera's or a scanner's
are, are made in FOLDER (default /tmp/tessary-decode-bench) on the first run
and kept."""
import os
import shutil
import statistics
import subprocess
import sys
import time

WIDTH, HEIGHT = 4000, 3000


def make(folder):
    photo = os.path.join(folder, 'photo.png')
    if not os.path.exists(photo):
        # Smooth shading with fine noise, as a photo has, at 12 megapixels.
        subprocess.run(['convert', '-size', f'{WIDTH}x{HEIGHT}', 'gradient:#2060a0-#e0c070',
                        '(', '-size', f'{WIDTH}x{HEIGHT}', 'xc:gray50', '+noise', 'Gaussian',
                        ')', '-compose', 'overlay', '-composite', '-depth', '8', photo],
                       check=True)
    made = {
        'photo.heic': ['heif-enc', '-q', '80', photo, '-o'],
        # Debian 12's libaom aborts on 4:2:0 and 4:4:4 AVIF.
        'photo.avif': ['heif-enc', '-A', '-q', '80', '-p', 'chroma=422', '-p', 'speed=8', photo,
                       '-o'],
        'photo.webp': ['cwebp', '-quiet', '-q', '80', photo, '-o'],
        'photo.tif': ['convert', photo, '-compress', 'zip', '-type', 'TrueColor', '-depth', '8'],
    }
    for name, command in made.items():
        target = os.path.join(folder, name)
        if not os.path.exists(target):
            subprocess.run(command + [target], check=True, stdout=subprocess.DEVNULL)
    # heif-convert picks its output by the name's ending.
    sink = os.path.join(folder, 'null.y4m')
    if not os.path.lexists(sink):
        os.symlink('/dev/null', sink)
    return sink


def measure(command):
    """Wall time in seconds and peak resident memory in MB of one run."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f'failed: {" ".join(command)}')
    return elapsed, usage.ru_maxrss / 1024


def main():
    cli = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else '/tmp/tessary-decode-bench'
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    for tool in ['convert', 'heif-enc', 'heif-convert', 'cwebp', 'dwebp', 'tiffcp']:
        if not shutil.which(tool):
            raise SystemExit(f'{tool} is needed (scripts/install-deps installs it)')
    os.makedirs(folder, exist_ok=True)
    sink = make(folder)
    path = lambda name: os.path.join(folder, name)  # noqa: E731
    tiff_sink = f'/dev/shm/tessary-decode-bench-{os.getpid()}.tif'
    pairs = [
        ('HEIC', path('photo.heic'), ['heif-convert', path('photo.heic'), sink]),
        ('AVIF', path('photo.avif'), ['heif-convert', path('photo.avif'), sink]),
        ('WebP', path('photo.webp'), ['dwebp', '-pam', path('photo.webp'), '-o', '/dev/null']),
        ('TIFF', path('photo.tif'), ['tiffcp', '-c', 'none', path('photo.tif'), tiff_sink]),
    ]
    decoded_mb = WIDTH * HEIGHT * 3 / 2**20
    # What tessary-cli holds before any picture: its own libraries, the
    # finders' among them, on a picture of one pixel.
    tiny = path('tiny.bmp')
    with open(tiny, 'wb') as f:
        f.write(b'BM' + (58).to_bytes(4, 'little') + bytes(4) + (54).to_bytes(4, 'little') +
                (40).to_bytes(4, 'little') + (1).to_bytes(4, 'little') * 2 +
                (1).to_bytes(2, 'little') + (24).to_bytes(2, 'little') + bytes(24) + bytes(4))
    at_rest = max(measure([cli, tiny, '--info'])[1] for _ in range(3))
    print(f'{WIDTH}x{HEIGHT}, {runs} runs each, alternating; the decoded picture is '
          f'{decoded_mb:.0f} MB at 24 bits; tessary-cli holds {at_rest:.0f} MB before any '
          f'picture')
    print(f'{"format":6} {"tessary-cli":>12} {"own tool":>12} {"ratio":>6}   '
          f'{"peak MB":>8} {"own":>6} {"ratio":>6}')
    try:
        for name, picture, own in pairs:
            ours, theirs = [], []
            for _ in range(runs):
                ours.append(measure([cli, picture, '--info']))
                theirs.append(measure(own))
            t_ours = statistics.median(t for t, _ in ours)
            t_theirs = statistics.median(t for t, _ in theirs)
            m_ours = max(m for _, m in ours)
            m_theirs = max(m for _, m in theirs)
            print(f'{name:6} {t_ours:11.3f}s {t_theirs:11.3f}s {t_ours / t_theirs:6.2f}   '
                  f'{m_ours:8.0f} {m_theirs:6.0f} {m_ours / m_theirs:6.2f}')
    finally:
        if os.path.exists(tiff_sink):
            os.remove(tiff_sink)


if __name__ == '__main__':
    main()
