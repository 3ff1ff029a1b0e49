#!/usr/bin/env python3
"""Runs tessary-cli INPUT --mosaic -o OUT.png on each file that
make_hostile_files.py writes, in a child process with a memory ceiling
(RLIMIT_AS) and a time bound: each must be refused with one clear line, or
decoded within the memory a picture of its size may take, and must leave
nothing behind.

    hostile_input_test.py TESSARY_CLI FOLDER [--no-memory-ceiling] [--without-more-formats]

AddressSanitizer reserves terabytes of address space, so sanitized builds
run without the ceiling and keep only the time bound; builds without the
TIFF, WebP, GIF and HEIF readers skip those files."""
import os
import resource
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_hostile_files  # noqa: E402

MB = 1 << 20
# The bound on memory for a picture that is read: 2.5 times its 32-bit bytes
# and 64 MB. Address space counts more than memory touched (libraries,
# thread stacks, allocator arenas), so the ceiling adds room for those.
ADDRESS_SPACE_SPARE = 256 * MB
# Refusals must cost next to nothing, whatever the file claims.
REFUSAL_CEILING = 320 * MB
# Only against hangs: a refusal takes well under a second.
TIME_BOUND = 60


def picture_ceiling(width, height):
    return int(2.5 * width * height * 4) + 64 * MB + ADDRESS_SPACE_SPARE


HUGE = 'too large: 32767x32767, over the limit of 32767 pixels a side and 268435456 in all'

# name, whether it is read, the reason on the line (None: plain), ceiling.
CASES = [
    ('rle8-huge.bmp', False, HUGE, REFUSAL_CEILING),
    ('gray1-huge.png', False, HUGE, REFUSAL_CEILING),
    ('header-huge.jpg', False, HUGE, REFUSAL_CEILING),
    ('png-entry-huge.ico', False, HUGE, REFUSAL_CEILING),
    ('png-entry-huge.cur', False, HUGE, REFUSAL_CEILING),
    ('text-2gib.png', False, 'damaged', REFUSAL_CEILING),
    ('truncated-within.png', False, 'damaged', picture_ceiling(16384, 16384)),
    ('scans-999.jpg', False, 'damaged', picture_ceiling(16384, 16384)),
    ('zeros-4gib.bmp', False, 'too large: 4294967296 bytes', REFUSAL_CEILING),
    ('progressive-444-within.jpg', False, 'too large to decode in several scans: 16384x16384',
     REFUSAL_CEILING),
    ('scans-97-16x16.jpg', True, None, picture_ceiling(16, 16)),
    ('1x1-in-2gib.bmp', True, None, picture_ceiling(1, 1)),
    ('fifo.png', False, 'not a regular file', REFUSAL_CEILING),
    ('rle8-within.bmp', True, None, picture_ceiling(4096, 4096)),
    ('header-within.jpg', True, None, picture_ceiling(4096, 4096)),
    ('header-huge.tif', False, HUGE, REFUSAL_CEILING),
    ('strips-4096.tif', True, None, picture_ceiling(4096, 4096)),
    ('ifd-loop.tif', True, None, picture_ceiling(1, 1)),
    ('canvas-huge.webp', False, HUGE, REFUSAL_CEILING),
    ('frames-9999.webp', True, None, picture_ceiling(4096, 4096)),
    ('chunk-past-end.webp', False, 'damaged', REFUSAL_CEILING),
    ('screen-huge.gif', False, HUGE, REFUSAL_CEILING),
    ('frame-past-screen.gif', False, HUGE.replace('32767x32767', '60000x60000'), REFUSAL_CEILING),
    ('ispe-huge.heic', False, HUGE, REFUSAL_CEILING),
    ('primary-missing.heic', False, 'damaged', REFUSAL_CEILING),
    ('grid-of-itself.heic', False, 'damaged', REFUSAL_CEILING),
    ('grid-4096-tiles.heic', False, 'damaged', picture_ceiling(16384, 16384)),
]
# The formats that need libraries of their own, absent from builds without them.
MORE_FORMATS = ('.tif', '.webp', '.gif', '.heic')


def run(cli, source, output, ceiling):
    def limit():
        if ceiling:
            resource.setrlimit(resource.RLIMIT_AS, (ceiling, ceiling))
    return subprocess.run([cli, source, '--mosaic', '-o', output], preexec_fn=limit,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=TIME_BOUND)


def main():
    cli, folder = sys.argv[1], sys.argv[2]
    ceilings = '--no-memory-ceiling' not in sys.argv[3:]
    more_formats = '--without-more-formats' not in sys.argv[3:]
    sys.argv = [sys.argv[0], folder]
    make_hostile_files.main()
    failures = []
    for name, readable, reason, ceiling in CASES:
        if name.endswith(MORE_FORMATS) and not more_formats:
            continue
        source = os.path.join(folder, name)
        output = os.path.join(folder, 'out', name + '.png')
        os.makedirs(os.path.dirname(output), exist_ok=True)
        before = sorted(os.listdir(folder))
        size = os.lstat(source).st_size
        try:
            result = run(cli, source, output, ceiling if ceilings else 0)
        except subprocess.TimeoutExpired:
            failures.append(f'{name}: still running after {TIME_BOUND} s')
            continue
        if readable:
            expected_status, expected_error = 0, ''
        else:
            line = f"can't read {source}" + (f': {reason}' if reason else '')
            expected_status, expected_error = 1, line + '\n'
        if result.returncode != expected_status or result.stderr != expected_error:
            failures.append(f'{name}: exit {result.returncode}, said {result.stderr!r}; '
                            f'expected exit {expected_status}, {expected_error!r}')
        if not readable and os.path.exists(output):
            failures.append(f'{name}: refused, yet {output} was written')
        if sorted(os.listdir(folder)) != before or os.lstat(source).st_size != size:
            failures.append(f'{name}: the input folder changed')
        if os.path.exists(output):
            os.remove(output)
    for failure in failures:
        print(failure)
    failed = {failure.split(':')[0] for failure in failures}
    print(f'{len(CASES) - len(failed)} of {len(CASES)} hostile files handled')
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
