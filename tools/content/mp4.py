"""A minimal MP4 file (ISO base media format) with one video track whose
samples are PNG pictures (sample entry "png "), which FFmpeg plays like any
other MP4 video. Lossless flat-shaded frames stay small this way."""

import struct

IDENTITY = [0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000]


def _box(kind, *parts):
    body = b"".join(parts)
    return struct.pack(">I", 8 + len(body)) + kind + body


def _full(kind, version, flags, *parts):
    return _box(kind, struct.pack(">I", (version << 24) | flags), *parts)


def _matrix():
    return struct.pack(">9I", *IDENTITY)


def _sample_entry(width, height):
    return _box(b"png ",
                bytes(6), struct.pack(">H", 1),                   # reserved, data reference 1
                bytes(16),                                         # pre-defined, reserved
                struct.pack(">HH", width, height),
                struct.pack(">II", 0x00480000, 0x00480000),        # 72 dpi
                bytes(4), struct.pack(">H", 1),                    # reserved, one frame per sample
                bytes([3]) + b"png" + bytes(28),                   # compressor name
                struct.pack(">Hh", 0x18, -1))


def _track(width, height, fps, sizes, offset):
    n = len(sizes)
    stbl = _box(b"stbl",
                _full(b"stsd", 0, 0, struct.pack(">I", 1), _sample_entry(width, height)),
                _full(b"stts", 0, 0, struct.pack(">III", 1, n, 1)),
                _full(b"stsc", 0, 0, struct.pack(">IIII", 1, 1, n, 1)),
                _full(b"stsz", 0, 0, struct.pack(">II", 0, n), struct.pack(">%dI" % n, *sizes)),
                _full(b"stco", 0, 0, struct.pack(">II", 1, offset)))
    minf = _box(b"minf",
                _full(b"vmhd", 0, 1, bytes(8)),
                _box(b"dinf", _full(b"dref", 0, 0, struct.pack(">I", 1), _full(b"url ", 0, 1))),
                stbl)
    mdia = _box(b"mdia",
                _full(b"mdhd", 0, 0, struct.pack(">IIIIHH", 0, 0, fps, n, 0x55C4, 0)),
                _full(b"hdlr", 0, 0, bytes(4), b"vide", bytes(12), b"VideoHandler\x00"),
                minf)
    duration = n * 1000 // fps
    tkhd = _full(b"tkhd", 0, 3, struct.pack(">IIIII", 0, 0, 1, 0, duration), bytes(8),
                 struct.pack(">hhhH", 0, 0, 0, 0), _matrix(), struct.pack(">II", width << 16, height << 16))
    return _box(b"trak", tkhd, mdia), duration


def video(width, height, fps, frames):
    """frames: PNG files of width x height, shown at `fps` pictures a second."""
    ftyp = _box(b"ftyp", b"isom", struct.pack(">I", 512), b"isom", b"iso2", b"mp41")
    sizes = [len(f) for f in frames]

    def moov(offset):
        trak, duration = _track(width, height, fps, sizes, offset)
        mvhd = _full(b"mvhd", 0, 0, struct.pack(">IIII", 0, 0, 1000, duration),
                     struct.pack(">IH", 0x00010000, 0x0100), bytes(10), _matrix(), bytes(24), struct.pack(">I", 2))
        return _box(b"moov", mvhd, trak)

    # The chunk offset's value does not change the box sizes: measure, then write.
    offset = len(ftyp) + len(moov(0)) + 8
    data = b"".join(frames)
    return ftyp + moov(offset) + struct.pack(">I", 8 + len(data)) + b"mdat" + data
