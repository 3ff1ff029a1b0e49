#!/usr/bin/env python3
"""Opens and saves TIFF, WebP, GIF, HEIC and AVIF through tessary-cli, on
small files made here with the formats' own tools (ImageMagick, libtiff's,
libwebp's, libheif's) and Pillow:

    picture_formats_test.py TESSARY_CLI FOLDER

Each kind of file must open at its size, depth and file depth with the
pixels Pillow or the format's own decoder reads (exactly where nothing is
lost, within a bound where the codec loses), turned upright where the file
says so; each written format must read back; metadata must never reach a
saved file; damaged files must be refused with a reason and nothing written.
Exits 77 (skipped) where a tool is missing."""
import math
import shutil
import struct
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageChops

TOOLS = ['convert', 'tiffcp', 'tiffset', 'cwebp', 'img2webp', 'heif-enc', 'heif-convert',
         'exiftool']

cli = folder = None
failures = []


def fail(text):
    failures.append(text)
    print('FAIL', text)


def sh(*args):
    subprocess.run([str(a) for a in args], check=True, capture_output=True, timeout=300)


def tessary(*args):
    return subprocess.run([cli, *[str(a) for a in args]], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=300)


def info(path):
    result = tessary(path, '--info')
    if result.returncode != 0:
        return result.stderr.strip()
    return tuple(int(v) for v in result.stdout.split())


def decoded(path, mode):
    """The picture as tessary-cli reads it, through a PNG it writes."""
    out = folder / 'decoded' / (path.name + '.png')
    out.parent.mkdir(exist_ok=True)
    result = tessary(path, '-o', out)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip())
    with Image.open(out) as image:
        return image.convert(mode)


def largest_difference(a, b):
    if a.size != b.size or a.mode != b.mode:
        return f'{a.mode} {a.size} against {b.mode} {b.size}'
    return max(high for _, high in ImageChops.difference(a, b).getextrema())


def mean_difference(a, b):
    bands = ImageChops.difference(a, b).split()
    total = sum(sum(i * n for i, n in enumerate(band.histogram())) for band in bands)
    return total / (a.size[0] * a.size[1] * len(bands))


def pillow(path, mode):
    with Image.open(path) as image:
        image.seek(0)
        return image.convert(mode)


def heif_convert(path, mode):
    out = folder / 'reference' / (path.name + '.png')
    out.parent.mkdir(exist_ok=True)
    sh('heif-convert', path, out)
    with Image.open(out) as image:
        return image.convert(mode)


def sixteen_bit_gray(path, mode):
    """Each 16-bit sample keeps its high byte, as for PNG."""
    with Image.open(path) as image:
        if image.mode != 'I;16':
            return image.convert(mode)
        high = image.tobytes('raw', 'I;16')[1::2]
        return Image.frombytes('L', image.size, high).convert(mode)


def cmyk(path, mode):
    """Ink counted up from 0, each colour darkened by black as for a CMYK JPEG."""
    with Image.open(path) as image:
        c, m, y, k = image.split()
    return Image.merge('RGB', [
        ImageChops.multiply(Image.eval(band, lambda v: 255 - v), Image.eval(k, lambda v: 255 - v))
        for band in (c, m, y)]).convert(mode)


def photo(width, height, mode):
    """Smooth and sharp changes, and every kind of alpha at 32 bits."""
    image = Image.new(mode, (width, height))
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            colour = ((x * 255) // width, int(127.5 + 127.5 * math.sin(x / 7.0 + y / 11.0)),
                      230 if (x // 9 + y // 5) % 2 else 20)
            alpha = (0, 255, 128, 1)[(x // 13 + y // 7) % 4]
            pixels[x, y] = colour + (alpha,) if mode == 'RGBA' else colour
    return image


def boxes(data, start, end):
    """(type, start, end, header size) of each box between start and end."""
    at = start
    while at + 8 <= end:
        size, kind = struct.unpack('>I4s', data[at:at + 8])
        yield kind, at, at + size, 8
        at += size


def turned_heif(data, quarters):
    """The HEIF file with an irot property turning its primary picture
    `quarters` quarter turns anticlockwise, as a phone writes it."""
    top = {kind: (s, e) for kind, s, e, _ in boxes(data, 0, len(data))}
    meta_start, meta_end = top[b'meta']
    meta = {kind: (s, e) for kind, s, e, _ in boxes(data, meta_start + 12, meta_end)}
    primary = struct.unpack('>H', data[meta[b'pitm'][0] + 12:meta[b'pitm'][0] + 14])[0]
    iprp = {kind: (s, e) for kind, s, e, _ in boxes(data, meta[b'iprp'][0] + 8, meta[b'iprp'][1])}
    ipco_start, ipco_end = iprp[b'ipco']
    count = sum(1 for _ in boxes(data, ipco_start + 8, ipco_end))
    ipco = data[ipco_start + 8:ipco_end] + struct.pack('>I4sB', 9, b'irot', quarters)
    ipco = struct.pack('>I4s', 8 + len(ipco), b'ipco') + ipco
    ipma_start, ipma_end = iprp[b'ipma']
    version, flags = data[ipma_start + 8], int.from_bytes(data[ipma_start + 9:ipma_start + 12], 'big')
    at = ipma_start + 12
    entries = struct.unpack('>I', data[at:at + 4])[0]
    at += 4
    body = bytearray(data[ipma_start + 8:at])
    for _ in range(entries):
        id_size = 2 if version < 1 else 4
        item = int.from_bytes(data[at:at + id_size], 'big')
        n = data[at + id_size]
        width = 2 if flags & 1 else 1
        associations = data[at + id_size + 1:at + id_size + 1 + n * width]
        at += id_size + 1 + n * width
        if item == primary:
            associations += (count + 1).to_bytes(width, 'big')
            n += 1
        body += item.to_bytes(id_size, 'big') + bytes([n]) + associations
    ipma = struct.pack('>I4s', 8 + len(body), b'ipma') + bytes(body)
    rest = data[iprp[b'ipco'][1]:ipma_start] if ipma_start > ipco_end else b''
    iprp_body = ipco + rest + ipma
    iprp_box = struct.pack('>I4s', 8 + len(iprp_body), b'iprp') + iprp_body
    old_iprp = data[meta[b'iprp'][0]:meta[b'iprp'][1]]
    meta_body = data[meta_start + 8:meta_end].replace(old_iprp, iprp_box)
    delta = len(meta_body) + 8 - (meta_end - meta_start)
    new = bytearray(data[:meta_start] + struct.pack('>I4s', 8 + len(meta_body), b'meta') +
                    meta_body + data[meta_end:])
    # Item data after the meta box moves by delta: its offsets in iloc follow.
    iloc = new.find(b'iloc') - 4
    version = new[iloc + 8]
    sizes = new[iloc + 12], new[iloc + 13]
    offset_size, length_size = sizes[0] >> 4, sizes[0] & 15
    base_size, index_size = sizes[1] >> 4, (sizes[1] & 15) if version in (1, 2) else 0
    at = iloc + 14
    id_size = 4 if version == 2 else 2
    items = int.from_bytes(new[at:at + id_size], 'big')
    at += id_size
    for _ in range(items):
        at += id_size
        method = 0
        if version in (1, 2):
            method = int.from_bytes(new[at:at + 2], 'big') & 15
            at += 2
        at += 2  # data reference index
        base = int.from_bytes(new[at:at + base_size], 'big') if base_size else 0
        if method == 0 and base_size and base >= meta_end:
            new[at:at + base_size] = (base + delta).to_bytes(base_size, 'big')
        at += base_size
        extents = int.from_bytes(new[at:at + 2], 'big')
        at += 2
        for _ in range(extents):
            at += index_size
            offset = int.from_bytes(new[at:at + offset_size], 'big')
            if method == 0 and not base_size and offset >= meta_end:
                new[at:at + offset_size] = (offset + delta).to_bytes(offset_size, 'big')
            at += offset_size + length_size
    return bytes(new)


def make_sources():
    src = folder / 'sources'
    src.mkdir(parents=True, exist_ok=True)
    colour, alpha = photo(61, 37, 'RGB'), photo(61, 37, 'RGBA')
    colour.save(src / 'colour.png')
    alpha.save(src / 'alpha.png')
    colour.rotate(180).save(src / 'second.png')
    sh('convert', src / 'colour.png', '-depth', '16', src / 'colour16.png')
    colour.quantize(200).save(src / 'colours.gif')
    transparent = colour.quantize(60)
    transparent.info['transparency'] = 3
    transparent.save(src / 'transparent.gif', transparency=3)
    return src, colour, alpha


def make_files(src):
    """name: how it is made from the sources."""
    f = folder / 'files'
    f.mkdir(exist_ok=True)
    c, a = src / 'colour.png', src / 'alpha.png'
    steps = {
        'rgb-deflate.tif': [['convert', c, '-type', 'TrueColor', '-compress', 'zip', '{}']],
        'rgba-lzw.tif': [['convert', a, '-type', 'TrueColorAlpha', '-compress', 'lzw', '{}']],
        'gray8.tif': [['convert', c, '-colorspace', 'gray', '-type', 'Grayscale', '-depth', '8',
                       '{}']],
        'gray16.tif': [['convert', c, '-colorspace', 'gray', '-type', 'Grayscale', '-depth',
                        '16', '{}']],
        'bilevel.tif': [['convert', c, '-monochrome', '-compress', 'group4', '{}']],
        'palette.tif': [['convert', c, '-colors', '16', '-type', 'Palette', '{}']],
        'cmyk.tif': [['convert', c, '-colorspace', 'CMYK', '{}']],
        'tiled.tif': [['convert', c, '-type', 'TrueColor', f / 't.tif'],
                      ['tiffcp', '-t', '-w', '16', '-l', '16', f / 't.tif', '{}']],
        'jpeg.tif': [['convert', c, '-type', 'TrueColor', f / 'j.tif'],
                     ['tiffcp', '-c', 'jpeg:95', f / 'j.tif', '{}']],
        'turned6.tif': [['convert', c, '-type', 'TrueColor', '{}'], ['tiffset', '-s', '274', '6',
                                                                       '{}']],
        # Tiles at the right and bottom edges hang over the picture.
        # One strip too large to be decoded whole beside the picture: read a
        # row at a time.
        'one-large-strip.tif': [['convert', c, '-scale', '5000%', '-type', 'TrueColor',
                                 '-compress', 'none', '-define', 'tiff:rows-per-strip=1850',
                                 '{}']],
        'turned8-tiled-rgba.tif': [['convert', a, '-type', 'TrueColorAlpha', f / 'ta.tif'],
                                   ['tiffcp', '-t', '-w', '16', '-l', '16', f / 'ta.tif', '{}'],
                                   ['tiffset', '-s', '274', '8', '{}']],
        'mirrored2.tif': [['convert', c, '-type', 'TrueColor', '{}'],
                          ['tiffset', '-s', '274', '2', '{}']],
        # Upside down in strips of a few rows: each strip's rows go to the
        # other end of the picture, in their own order.
        'flipped4-strips.tif': [['convert', c, '-type', 'TrueColor', '-define',
                                 'tiff:rows-per-strip=5', '{}'],
                                ['tiffset', '-s', '274', '4', '{}']],
        'pages.tif': [['convert', c, '-type', 'TrueColor', f / 'p1.tif'],
                      ['convert', src / 'second.png', '-type', 'TrueColor', f / 'p2.tif'],
                      ['tiffcp', f / 'p1.tif', f / 'p2.tif', '{}']],
        'lossless.webp': [['cwebp', '-quiet', '-lossless', '-exact', a, '-o', '{}']],
        'lossy.webp': [['cwebp', '-quiet', '-q', '80', c, '-o', '{}']],
        'lossy-alpha.webp': [['cwebp', '-quiet', '-q', '80', '-exact', a, '-o', '{}']],
        'animated.webp': [['img2webp', '-lossless', c, src / 'second.png', '-o', '{}']],
        'colours.gif': [['cp', src / 'colours.gif', '{}']],
        'transparent.gif': [['cp', src / 'transparent.gif', '{}']],
        'interlaced.gif': [['convert', src / 'colours.gif', '-interlace', 'GIF', '{}']],
        'animated.gif': [['convert', '-delay', '10', src / 'colours.gif', src / 'second.png',
                          '{}']],
        'photo.heic': [['heif-enc', '-q', '90', c, '-o', '{}']],
        'alpha.heic': [['heif-enc', '-q', '90', a, '-o', '{}']],
        # Debian 12's libaom aborts on 4:2:0 and 4:4:4 AVIF.
        'photo.avif': [['heif-enc', '-A', '-q', '90', '-p', 'chroma=422', c, '-o', '{}']],
        '10-bit.avif': [['heif-enc', '-A', '-b', '10', '-p', 'chroma=422', src / 'colour16.png',
                         '-o', '{}']],
    }
    made = {}
    for name, commands in steps.items():
        target = f / name
        try:
            for command in commands:
                sh(*[target if part == '{}' else part for part in command])
        except subprocess.CalledProcessError as error:
            fail(f'{name}: could not be made: {error.stderr.decode(errors="replace").strip()}')
            continue
        made[name] = target
    if 'photo.heic' in made:
        made['turned.heic'] = f / 'turned.heic'
        made['turned.heic'].write_bytes(turned_heif(made['photo.heic'].read_bytes(), 1))
    return made


def same(colour):
    return lambda path, mode: colour.convert(mode)


def check_reading(made, colour, alpha):
    rotated = colour.transpose(Image.Transpose.ROTATE_270)
    mirrored = colour.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    flipped = colour.transpose(Image.Transpose.FLIP_TOP_BOTTOM)
    # name: width, height, depth, fileDepth, expected pixels, mode compared, tolerance
    cases = {
        'rgb-deflate.tif': (61, 37, 24, 24, same(colour), 'RGB', 0),
        'rgba-lzw.tif': (61, 37, 32, 32, same(alpha), 'RGBA', 0),
        'gray8.tif': (61, 37, 24, 8, pillow, 'RGB', 0),
        'gray16.tif': (61, 37, 24, 16, sixteen_bit_gray, 'RGB', 0),
        'bilevel.tif': (61, 37, 24, 1, pillow, 'RGB', 0),
        'palette.tif': (61, 37, 24, 4, pillow, 'RGB', 0),
        'cmyk.tif': (61, 37, 24, 32, cmyk, 'RGB', 0),
        'tiled.tif': (61, 37, 24, 24, same(colour), 'RGB', 0),
        'jpeg.tif': (61, 37, 24, 24, pillow, 'RGB', 2),
        'turned6.tif': (37, 61, 24, 24, same(rotated), 'RGB', 0),
        'mirrored2.tif': (61, 37, 24, 24, same(mirrored), 'RGB', 0),
        'flipped4-strips.tif': (61, 37, 24, 24, same(flipped), 'RGB', 0),
        'one-large-strip.tif': (3050, 1850, 24, 24, pillow, 'RGB', 0),
        'turned8-tiled-rgba.tif': (37, 61, 32, 32, same(alpha.transpose(Image.Transpose.ROTATE_90)),
                                   'RGBA', 0),
        'pages.tif': (61, 37, 24, 24, same(colour), 'RGB', 0),
        'lossless.webp': (61, 37, 32, 32, same(alpha), 'RGBA', 0),
        'lossy.webp': (61, 37, 24, 24, pillow, 'RGB', 0),
        'lossy-alpha.webp': (61, 37, 32, 32, pillow, 'RGBA', 0),
        'animated.webp': (61, 37, 24, 24, same(colour), 'RGB', 0),
        'colours.gif': (61, 37, 24, 8, pillow, 'RGB', 0),
        'transparent.gif': (61, 37, 32, 32, pillow, 'RGBA', 0),
        'interlaced.gif': (61, 37, 24, 8, pillow, 'RGB', 0),
        'animated.gif': (61, 37, 24, 8, pillow, 'RGB', 0),
        'photo.heic': (61, 37, 24, 24, heif_convert, 'RGB', 0),
        # libheif turns the coded planes before it converts them to RGB, so
        # where colours change sharply the turned file is not the turned RGB
        # of the unturned one (Debian 13's libheif): its own decoder, which
        # turns the picture as the file says, is the reference.
        'turned.heic': (37, 61, 24, 24, heif_convert, 'RGB', 0),
        'alpha.heic': (61, 37, 32, 32, heif_convert, 'RGBA', 0),
        'photo.avif': (61, 37, 24, 24, heif_convert, 'RGB', 0),
        '10-bit.avif': (61, 37, 24, 24, heif_convert, 'RGB', 1),
    }
    for name, (width, height, depth, file_depth, expected, mode, tolerance) in cases.items():
        if name not in made:
            continue
        path = made[name]
        got = info(path)
        if got != (width, height, depth, file_depth):
            fail(f'{name}: --info gave {got}, expected {(width, height, depth, file_depth)}')
            continue
        try:
            difference = largest_difference(decoded(path, mode), expected(path, mode))
        except (RuntimeError, subprocess.CalledProcessError) as error:
            fail(f'{name}: {error}')
            continue
        if difference != 0 and (isinstance(difference, str) or difference > tolerance):
            fail(f'{name}: pixels differ by {difference} (allowed {tolerance})')
        # Lossy files too: the PNG holds what was read, so the mosaic must match.
        check_mosaic(name, path)


def check_mosaic(name, path):
    plain = folder / 'decoded' / (path.name + '.png')
    on_file, on_png = folder / 'mosaic' / (name + '.png'), folder / 'mosaic' / (name + '-png.png')
    on_file.parent.mkdir(exist_ok=True)
    first, second = tessary(path, '--mosaic', '-o', on_file), tessary(plain, '--mosaic', '-o',
                                                                        on_png)
    if first.returncode or second.returncode:
        fail(f'{name}: --mosaic failed: {first.stderr}{second.stderr}')
        return
    with Image.open(on_file) as a, Image.open(on_png) as b:
        if a.mode != b.mode or a.tobytes() != b.tobytes():
            fail(f'{name}: --mosaic differs from the mosaic of the same picture as PNG')


def kind_of(path):
    head = path.read_bytes()[:12]
    if head[:4] in (b'II*\0', b'MM\0*'):
        return 'tiff'
    if head[:4] == b'RIFF' and head[8:12] == b'WEBP':
        return 'webp-lossless' if b'VP8L' in path.read_bytes()[:64] else 'webp-lossy'
    if head[4:12] in (b'ftypheic', b'ftypavif', b'ftypmif1'):
        return head[8:12].decode()
    return head[:4]


def check_writing(src, made, colour, alpha):
    out = folder / 'written'
    out.mkdir(exist_ok=True)
    jpeg = out / 'from.jpg'
    colour.save(jpeg, quality=90)
    palette = out / 'palette8.png'
    colour.quantize(40).save(palette)
    # source, output name, its kind, depth and fileDepth read back, compared how
    cases = [
        (src / 'colour.png', 'colour.webp', 'webp-lossless', 24, 24, 'exact'),
        (src / 'alpha.png', 'alpha.webp', 'webp-lossless', 32, 32, 'exact'),
        (jpeg, 'from-jpeg.webp', 'webp-lossy', 24, 24, 'close'),
        (src / 'colour.png', 'colour.TIF', 'tiff', 24, 24, 'exact'),
        (src / 'alpha.png', 'alpha.tiff', 'tiff', 32, 32, 'exact'),
        (palette, 'palette.tif', 'tiff', 24, 8, 'exact'),
        (src / 'colour.png', 'colour.heic', 'heic', 24, 24, 'close'),
        (src / 'alpha.png', 'alpha.heif', 'heic', 32, 32, 'close'),
        (src / 'colour.png', 'colour.avif', 'avif', 24, 24, 'close'),
    ]
    for source, name, kind, depth, file_depth, how in cases:
        target = out / name
        result = tessary(source, '-o', target)
        if result.returncode != 0:
            fail(f'{name}: not written: {result.stderr.strip()}')
            continue
        if kind_of(target) != kind:
            fail(f'{name}: written as {kind_of(target)}, expected {kind}')
        got = info(target)
        if got != (61, 37, depth, file_depth):
            fail(f'{name}: reads back as {got}, expected {(61, 37, depth, file_depth)}')
            continue
        mode = 'RGBA' if depth == 32 else 'RGB'
        before, after = decoded(source, mode), decoded(target, mode)
        if how == 'exact' and before.tobytes() != after.tobytes():
            fail(f'{name}: reads back with other pixels, by up to '
                 f'{largest_difference(before, after)}')
        # Quality 70 on sharp edges between saturated colours: JPEG's own loss is as large.
        if how == 'close' and mean_difference(before, after) > 20:
            fail(f'{name}: reads back {mean_difference(before, after):.1f} away on average')

    # A GIF can be read, never written: nothing may appear under its name.
    target = out / 'refused.gif'
    result = tessary(src / 'colour.png', '--mosaic', '-o', target)
    expected = f"can't write {target}: GIF is read-only; save as .png\n"
    if result.returncode != 1 or result.stderr != expected or target.exists():
        fail(f'.gif output: exit {result.returncode}, said {result.stderr!r}, '
             f'written: {target.exists()}')


def check_damaged(made):
    out = folder / 'damaged'
    out.mkdir(exist_ok=True)
    for name in ['rgb-deflate.tif', 'tiled.tif', 'lossless.webp', 'lossy.webp', 'colours.gif',
                 'photo.heic', 'photo.avif']:
        if name not in made:
            continue
        data = made[name].read_bytes()
        for cut in (len(data) // 3, 2 * len(data) // 3):
            damaged = out / f'cut{cut}-{name}'
            damaged.write_bytes(data[:cut])
            target = out / (damaged.name + '.png')
            result = tessary(damaged, '-o', target)
            said = result.stderr
            if (result.returncode != 1 or not said.startswith(f"can't read {damaged}: ") or
                    said.count('\n') != 1 or target.exists()):
                fail(f'{damaged.name}: exit {result.returncode}, said {said!r}, '
                     f'written: {target.exists()}')


def check_metadata(made):
    """GPS, a serial number, XMP, a colour profile and a thumbnail put into
    each kind of file must reach no saved file."""
    from PIL import ImageCms
    out = folder / 'metadata'
    out.mkdir(exist_ok=True)
    profile = out / 'srgb.icc'
    profile.write_bytes(ImageCms.ImageCmsProfile(ImageCms.createProfile('sRGB')).tobytes())
    thumbnail = out / 'thumbnail.jpg'
    Image.new('RGB', (16, 10), (200, 30, 30)).save(thumbnail)
    tags = ['-GPSLatitude=48.85', '-GPSLatitudeRef=N', '-GPSLongitude=2.35',
            '-GPSLongitudeRef=E', '-SerialNumber=TESSARY-SN-1234',
            '-XMP-dc:Creator=Tessary Secret Person', f'-ICC_Profile<={profile}',
            f'-ThumbnailImage<={thumbnail}']
    secrets = ['GPS', 'TESSARY-SN', 'Secret Person', 'ICC', 'ThumbnailImage']
    for name in ['rgb-deflate.tif', 'lossless.webp', 'colours.gif', 'photo.heic', 'photo.avif']:
        if name not in made:
            continue
        tagged = out / ('tagged-' + name)
        shutil.copy(made[name], tagged)
        # Each format takes what it can hold; exiftool skips the rest.
        subprocess.run(['exiftool', '-q', '-q', '-m', '-overwrite_original', *tags, str(tagged)],
                       capture_output=True, timeout=60)
        held = subprocess.run(['exiftool', '-a', '-G1', '-s', str(tagged)], capture_output=True,
                              text=True, timeout=60).stdout
        if not any(secret in held for secret in secrets):
            fail(f'{tagged.name}: exiftool put none of the metadata in')
            continue
        if info(tagged) != info(made[name]):
            fail(f'{tagged.name}: metadata changed how it opens: {info(tagged)}')
        for extension in ['png', 'jpg', 'bmp', 'webp', 'tif', 'heic', 'avif']:
            target = out / f'{tagged.name}.{extension}'
            result = tessary(tagged, '--mosaic-rect', '0,0,8,8', '-o', target)
            if result.returncode != 0:
                fail(f'{target.name}: not written: {result.stderr.strip()}')
                continue
            saved = subprocess.run(['exiftool', '-a', '-G1', '-s', str(target)],
                                   capture_output=True, text=True, timeout=60).stdout
            leaked = [secret for secret in secrets if secret in saved]
            if leaked:
                fail(f'{target.name}: carries {leaked} from {tagged.name}')


def main():
    global cli, folder
    cli, folder = sys.argv[1], Path(sys.argv[2])
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print(f'skipped: {" ".join(missing)} not installed (scripts/install-deps)')
        sys.exit(77)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    src, colour, alpha = make_sources()
    made = make_files(src)
    check_reading(made, colour, alpha)
    check_writing(src, made, colour, alpha)
    check_damaged(made)
    check_metadata(made)
    print(f'{len(failures)} failed' if failures else 'every format read, written and refused '
          'as it should be')
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
