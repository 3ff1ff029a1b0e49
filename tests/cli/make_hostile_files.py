#!/usr/bin/env python3
"""Writes pictures made to hurt a reader: a few bytes that claim a vast
picture, libraries asked for huge buffers, a JPEG whose decoding never ends,
TIFF, WebP, GIF and HEIF files whose structure points past their end, at
itself or at thousands of parts, and things that are no picture file at all.

    make_hostile_files.py FOLDER [--large] [--pictures-only]

Each is made here, not checked in: what it attacks is plain from the code.
--large adds pictures at the very edge of the budget, worth their time only
when measuring. --pictures-only leaves out the FIFO and the 2 and 4 GB sparse
file, which are no input for a fuzzer."""
import os
import struct
import sys
import zlib

HUGE = 32767          # the largest side a picture may have
WITHIN = 16384        # 16384 x 16384 is the largest square the budget allows


def bmp_rle8(width, height):
    """An RLE8 bitmap of a few runs: pixels the stream never reaches stay
    black, so 1 KB can claim any size."""
    palette = bytes(range(256)) * 4
    runs = bytes([10, 1, 0, 0, 10, 2, 0, 1])  # two short rows, then the end
    offset = 14 + 40 + len(palette)
    dib = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 1, len(runs), 0, 0, 256, 0)
    head = b'BM' + struct.pack('<IHHI', offset + len(runs), 0, 0, offset)
    return head + dib + palette + runs


def png_chunk(kind, data, length=None):
    length = len(data) if length is None else length
    return struct.pack('>I', length) + kind + data + struct.pack(
        '>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_header(width, height, bit_depth, color_type):
    return b'\x89PNG\r\n\x1a\n' + png_chunk(
        b'IHDR', struct.pack('>IIBBBBB', width, height, bit_depth, color_type, 0, 0, 0))


def png_zero_rows(width, height, bit_depth, color_type):
    """A whole picture of zero rows: rows compress to almost nothing."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]
    row = b'\0' * (1 + (width * channels * bit_depth + 7) // 8)
    packer = zlib.compressobj(9)
    data = b''.join(packer.compress(row) for _ in range(height)) + packer.flush()
    return (png_header(width, height, bit_depth, color_type) + png_chunk(b'IDAT', data) +
            png_chunk(b'IEND', b''))


def png_text_claiming(length):
    """A text chunk whose length field asks the library for a buffer of
    `length` bytes before a single byte of it has arrived."""
    return png_header(1, 1, 8, 0) + png_chunk(b'tEXt', b'', length=length)[:8] + b'Comment\0a'


def png_truncated(width, height):
    """A header within the budget and the first few bytes of pixel data."""
    data = zlib.compress(b'\0' * 64)
    return png_header(width, height, 8, 6) + png_chunk(b'IDAT', data)[:-4]


def jpeg_segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack('>H', len(payload) + 2) + payload


def jpeg_tables(progressive, width, height, components):
    quant = jpeg_segment(0xDB, b'\0' + bytes([1] * 64))
    frame = struct.pack('>BHHB', 8, height, width, components) + b''.join(
        bytes([i + 1, 0x11, 0]) for i in range(components))
    return b'\xFF\xD8' + quant + jpeg_segment(0xC2 if progressive else 0xC0, frame)


def jpeg_header_only(width, height):
    """Headers and a scan with no data: the library pads the missing data
    with zeros and delivers the whole picture."""
    huff = jpeg_segment(0xC4, b'\x00' + bytes([1] + [0] * 15) + b'\x00' +
                        b'\x10' + bytes([1] + [0] * 15) + b'\x00')
    scan = jpeg_segment(0xDA, b'\x03' + b''.join(bytes([i + 1, 0]) for i in range(3)) +
                        b'\x00\x3f\x00')
    return jpeg_tables(False, width, height, 3) + huff + scan + b'\xFF\xD9'


def jpeg_many_scans(width, height, scans):
    """A progressive gray JPEG of `scans` spectral scans, each of which
    only skips every block with end-of-band runs: almost no bytes, but each
    makes the decoder visit every block again."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    # One code of one bit ('0') for EOB14: a run of 16384 + 14 extra bits.
    huff = jpeg_segment(0xC4, b'\x10' + bytes([1] + [0] * 15) + b'\xE0')
    if blocks < 16384:
        raise ValueError('too few blocks for one run')
    bits = []
    left = blocks
    while left > 0:
        run = min(left, 32767)
        if 0 < left - run < 16384:
            run = left - 16384
        bits.append('0' + format(run - 16384, '014b'))
        left -= run
    stream = ''.join(bits)
    stream += '1' * (-len(stream) % 8)
    data = bytearray()
    for i in range(0, len(stream), 8):
        byte = int(stream[i:i + 8], 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    scan = jpeg_segment(0xDA, b'\x01\x01\x00' + bytes([1, 63, 0])) + bytes(data)
    return jpeg_tables(True, width, height, 1) + huff + scan * scans + b'\xFF\xD9'


def jpeg_progressive_color(width, height):
    """A progressive 4:4:4 colour JPEG with one DC scan of no data: a few
    hundred bytes that would make the decoder keep two bytes for each
    coefficient of every block of the claimed picture."""
    huff = jpeg_segment(0xC4, b'\x00' + bytes([1] + [0] * 15) + b'\x00')
    scan = jpeg_segment(0xDA, b'\x03' + b''.join(bytes([i + 1, 0]) for i in range(3)) +
                        b'\x00\x00\x00')
    return jpeg_tables(True, width, height, 3) + huff + scan + b'\xFF\xD9'


def jpeg_small_many_scans():
    """A valid progressive 16x16 gray JPEG of 97 scans, every coefficient
    zero: the DC by successive approximation (1 + 13 scans), each AC
    coefficient in a scan of its own (63), and the first 20 of them refined
    once (20). Each scan codes four blocks in one byte."""
    huff = jpeg_segment(0xC4, b'\x00' + bytes([1] + [0] * 15) + b'\x00' +
                        b'\x10' + bytes([1] + [0] * 15) + b'\x00')

    def scan(first, last, high, low):
        return jpeg_segment(0xDA, b'\x01\x01\x00' + bytes([first, last, high << 4 | low])) + \
            b'\x0F'
    scans = [scan(0, 0, 0, 13)] + [scan(0, 0, a + 1, a) for a in range(12, -1, -1)]
    scans += [scan(k, k, 0, 1 if k <= 20 else 0) for k in range(1, 64)]
    scans += [scan(k, k, 1, 0) for k in range(1, 21)]
    assert len(scans) == 97
    return jpeg_tables(True, 16, 16, 1) + huff + b''.join(scans) + b'\xFF\xD9'


def bmp_1x1():
    """A whole 24-bit BMP of one pixel."""
    return struct.pack('<2sIHHI', b'BM', 58, 0, 0, 54) + \
        struct.pack('<IiiHHIIiiII', 40, 1, 1, 1, 24, 0, 4, 2835, 2835, 0, 0) + b'\x10\x20\x30\x00'


def icon_with(entry, kind=1):
    """An icon (kind 1) or cursor (kind 2) file of one entry."""
    directory = struct.pack('<HHH', 0, kind, 1)
    record = struct.pack('<BBBBHHII', 0, 0, 0, 0, 1, 32, len(entry), 6 + 16)
    return directory + record + entry


def tiff_gray(width, height, strips, strip_data, next_ifd=0):
    """A little-endian 8-bit gray TIFF whose `strips` strips all point at
    the same bytes; next_ifd None points the IFD chain back at itself."""
    rows = max(1, -(-height // strips))
    entries = []
    data = bytearray(b'II*\0' + struct.pack('<I', 0))
    data_at = len(data)
    data += strip_data
    offsets_at = len(data)
    data += struct.pack('<%dI' % strips, *([data_at] * strips))
    counts_at = len(data)
    data += struct.pack('<%dI' % strips, *([len(strip_data)] * strips))
    compression = 8 if strip_data[:1] == b'\x78' else 1
    for tag, kind, count, value in [
            (256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, compression),
            (262, 3, 1, 1), (273, 4, strips, offsets_at if strips > 1 else data_at),
            (277, 3, 1, 1), (278, 4, 1, rows),
            (279, 4, strips, counts_at if strips > 1 else len(strip_data))]:
        entries.append(struct.pack('<HHII', tag, kind, count, value))
    ifd_at = len(data) + (len(data) & 1)
    data += b'\0' * (ifd_at - len(data))
    link = ifd_at if next_ifd is None else next_ifd
    data += struct.pack('<H', len(entries)) + b''.join(entries) + struct.pack('<I', link)
    data[4:8] = struct.pack('<I', ifd_at)
    return bytes(data)


def riff_chunk(kind, payload, length=None):
    length = len(payload) if length is None else length
    return kind + struct.pack('<I', length) + payload + b'\0' * (len(payload) & 1)


# A 1x1 lossless WebP bitstream (one red pixel), as cwebp writes it.
VP8L_1X1 = bytes.fromhex('2f000000000710fd8ffe0722a2ff01')


def webp(chunks, riff_length=None):
    body = b'WEBP' + b''.join(chunks)
    return b'RIFF' + struct.pack('<I', len(body) if riff_length is None else riff_length) + body


def webp_animation(width, height, frames):
    """A canvas of width x height whose frames are each one pixel."""
    flags = 0x02 | 0x10  # animation, alpha
    vp8x = riff_chunk(b'VP8X', struct.pack('<I', flags) + struct.pack('<I', width - 1)[:3] +
                      struct.pack('<I', height - 1)[:3])
    anim = riff_chunk(b'ANIM', struct.pack('<IH', 0, 0))
    frame = riff_chunk(b'ANMF', b'\0' * 6 + b'\0\0\0' + b'\0\0\0' + b'\x64\0\0' + b'\0' +
                       riff_chunk(b'VP8L', VP8L_1X1))
    return webp([vp8x, anim] + [frame] * frames)


def gif(screen_width, screen_height, left=0, top=0, width=1, height=1):
    """A GIF of one frame of one colour, placed on the screen."""
    head = b'GIF89a' + struct.pack('<HHBBB', screen_width, screen_height, 0x80, 0, 0)
    palette = b'\0\0\0\xff\xff\xff'
    frame = b',' + struct.pack('<HHHHB', left, top, width, height, 0)
    pixels = bytes([2, 2, 0x4C, 0x01, 0])  # LZW: clear, index 0, end
    return head + palette + frame + pixels + b';'


def box(kind, payload):
    return struct.pack('>I', 8 + len(payload)) + kind + payload


def full_box(kind, payload, version=0, flags=0):
    return box(kind, struct.pack('>I', version << 24 | flags) + payload)


def heif(primary, items, references=b'', data=b''):
    """A HEIF file. items: (id, type, properties, data) with the item's
    data stored in mdat; references: the iref box's contents."""
    hvcc = box(b'hvcC', bytes([1, 1, 0x60, 0, 0, 0, 0x90, 0, 0, 0, 0, 0, 90, 0xF0, 0,
                                0xFC, 0xFD, 0xF8, 0xF8, 0, 0, 0x0F, 0]))
    properties = [hvcc]
    associations = []
    for item_id, kind, sizes, _ in items:
        indices = []
        if kind == b'hvc1':
            indices.append(0x80 | 1)
        for width, height in sizes:
            properties.append(full_box(b'ispe', struct.pack('>II', width, height)))
            indices.append(len(properties))
        if kind == b'grid':  # three channels of 8 bits
            properties.append(full_box(b'pixi', bytes([3, 8, 8, 8])))
            indices.append(len(properties))
        associations.append(struct.pack('>HB', item_id, len(indices)) + bytes(indices))
    ipco = box(b'ipco', b''.join(properties))
    ipma = full_box(b'ipma', struct.pack('>I', len(associations)) + b''.join(associations))
    infe = b''.join(full_box(b'infe', struct.pack('>HH', item_id, 0) + kind + b'\0', version=2)
                    for item_id, kind, _, _ in items)

    def meta(mdat_at):
        at = mdat_at + 8
        extents = []
        for item_id, _, _, payload in items:
            extents.append(struct.pack('>HHHII', item_id, 0, 1, at, len(payload)))
            at += len(payload)
        iloc = full_box(b'iloc', bytes([0x44, 0]) + struct.pack('>H', len(items)) +
                        b''.join(extents))
        return full_box(b'meta', full_box(b'hdlr', b'\0' * 4 + b'pict' + b'\0' * 13) +
                        full_box(b'pitm', struct.pack('>H', primary)) +
                        full_box(b'iinf', struct.pack('>H', len(items)) + infe) +
                        (full_box(b'iref', references) if references else b'') + iloc +
                        box(b'iprp', ipco + ipma))

    ftyp = box(b'ftyp', b'heic' + b'\0' * 4 + b'mif1heic')
    mdat_at = len(ftyp) + len(meta(0))
    mdat = box(b'mdat', b''.join(payload for _, _, _, payload in items))
    return ftyp + meta(mdat_at) + mdat


def grid(rows, columns, width, height):
    return struct.pack('>BBBBHH', 0, 0, rows - 1, columns - 1, width, height)


def heif_grid_of(tiles, side):
    """A grid picture of side x side made of `tiles` references to one tile."""
    per_row = int(tiles ** 0.5)
    tile = side // per_row
    dimg = box(b'dimg', struct.pack('>HH', 1, tiles) + struct.pack('>H', 2) * tiles)
    return heif(1, [(1, b'grid', [(side, side)], grid(per_row, per_row, side, side)),
                    (2, b'hvc1', [(tile, tile)], b'\0\0\0\x02\x26\x01')], dimg)


def files(large):
    yield 'rle8-huge.bmp', bmp_rle8(HUGE, HUGE)
    yield 'rle8-within.bmp', bmp_rle8(4096, 4096)
    yield 'gray1-huge.png', png_zero_rows(HUGE, HUGE, 1, 0)
    yield 'text-2gib.png', png_text_claiming(0x7FFFFFFF)
    yield 'truncated-within.png', png_truncated(WITHIN, WITHIN)
    yield 'header-huge.jpg', jpeg_header_only(HUGE, HUGE)
    yield 'header-within.jpg', jpeg_header_only(4096, 4096)
    yield 'scans-999.jpg', jpeg_many_scans(WITHIN, WITHIN, 999)
    yield 'progressive-444-within.jpg', jpeg_progressive_color(WITHIN, WITHIN)
    yield 'scans-97-16x16.jpg', jpeg_small_many_scans()
    yield 'png-entry-huge.ico', icon_with(png_zero_rows(HUGE, HUGE, 1, 0))
    yield 'png-entry-huge.cur', icon_with(png_truncated(HUGE, HUGE), kind=2)
    yield 'header-huge.tif', tiff_gray(HUGE, HUGE, 1, b'\0')
    yield 'strips-4096.tif', tiff_gray(4096, 4096, 4096, zlib.compress(b'\0' * 4096, 9))
    yield 'ifd-loop.tif', tiff_gray(1, 1, 1, b'\x80', next_ifd=None)
    yield 'canvas-huge.webp', webp_animation(HUGE, HUGE, 1)
    yield 'frames-9999.webp', webp_animation(4096, 4096, 9999)
    yield 'chunk-past-end.webp', webp([riff_chunk(b'VP8L', VP8L_1X1, length=0x7FFFFFF0)])
    yield 'screen-huge.gif', gif(HUGE, HUGE)
    yield 'frame-past-screen.gif', gif(1, 1, left=30000, top=30000, width=30000, height=30000)
    yield 'ispe-huge.heic', heif(1, [(1, b'hvc1', [(HUGE, HUGE)], b'\0' * 16)])
    yield 'primary-missing.heic', heif(99, [(1, b'hvc1', [(64, 64)], b'\0' * 16)])
    yield 'grid-of-itself.heic', heif(
        1, [(1, b'grid', [(16, 16)], grid(1, 1, 16, 16))],
        box(b'dimg', struct.pack('>HHH', 1, 1, 1)))
    yield 'grid-4096-tiles.heic', heif_grid_of(4096, WITHIN)
    if large:
        yield 'rle8-budget.bmp', bmp_rle8(WITHIN, WITHIN)
        yield 'gray8-budget.png', png_zero_rows(WITHIN, WITHIN, 8, 0)


def main():
    folder = sys.argv[1]
    large = '--large' in sys.argv[2:]
    os.makedirs(folder, exist_ok=True)
    for name, data in files(large):
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(data)
    if '--pictures-only' in sys.argv[2:]:
        return
    # No picture at all, with nothing in its first bytes that any reader knows.
    with open(os.path.join(folder, 'zeros-4gib.bmp'), 'wb') as out:
        out.truncate(4 << 30)
    # A one-pixel BMP and 2 GB after it that no pixel needs.
    with open(os.path.join(folder, '1x1-in-2gib.bmp'), 'wb') as out:
        out.write(bmp_1x1())
        out.truncate(2 << 30)
    fifo = os.path.join(folder, 'fifo.png')
    if not os.path.exists(fifo):
        os.mkfifo(fifo)


if __name__ == '__main__':
    main()
