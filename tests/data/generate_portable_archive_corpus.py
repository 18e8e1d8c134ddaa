#!/usr/bin/python3
"""Writes the seeds of fuzz/corpus/PortableArchive/: one byte of data model, then an archive of
one object of every primitive kind followed by a class name, two short texts and three integers,
in the portable layout (both byte orders) and in the native layout (sizes of 4 and of 8 bytes),
plus a few broken ones. Every byte is laid out here by hand with struct."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "fuzz", "corpus", "PortableArchive")


def portable(value, big_endian=False):
    """A signed count of magnitude bytes, then the magnitude."""
    if value == 0:
        return b"\x00"
    magnitude = -value if value < 0 else value
    digits = []
    while magnitude:
        digits.append(magnitude & 0xFF)
        magnitude >>= 8
    if big_endian:
        digits.reverse()
    count = len(digits)
    return bytes([256 - count if value < 0 else count]) + bytes(digits)


def utf16(text):
    return text.encode("utf-16-le")


def own(big_endian, model=2):
    p = lambda v: portable(v, big_endian)
    header = (struct.pack("<I", 8) + b"portable" + portable(18) + struct.pack("<I", model) +
              b"\x04\x04\x04\x08" + portable(1) + bytes([0x40 if big_endian else 0]))
    wide = utf16("wide \u00e9\U0001F600")
    body = p(0) + p(0)  # tracking, class version
    body += p(-300) + p(4000000000) + p(-2) + p(-(1 << 40)) + p(0xFEDCBA98) + p(123456789012)
    body += struct.pack("<d", 2.5) + struct.pack("<f", -0.75) + b"\x01" + b"c" + b"\xab"
    body += p(5) + b"hello" + p(len(wide) // 2) + wide
    body += p(6) + b"Sample" + p(2) + b"hi" + p(2) + utf16("ok") + p(-1) + p(3) + p(7)
    return bytes([0]) + header + body


def native(model):
    size = lambda v: struct.pack("<Q" if model else "<I", v)
    header = (size(22) + b"serialization::archive" + b"\x12\x00" +
              (b"\x04\x08\x04\x08" if model else b"\x04\x04\x04\x08") + struct.pack("<i", 1))
    wide = utf16("wide")
    body = b"\x00" + struct.pack("<I", 0)  # tracking, class version
    body += struct.pack("<iIhqQq", -300, 4000000000, -2, -(1 << 40), 0xFEDCBA98, 123456789012)
    body += struct.pack("<d", 2.5) + struct.pack("<f", -0.75) + b"\x01" + b"c" + b"\xab"
    body += size(5) + b"hello" + size(len(wide) // 2) + wide
    body += size(6) + b"Sample" + size(2) + b"hi" + size(2) + utf16("ok")
    body += portable(-1) + portable(3) + portable(7)
    return bytes([model]) + header + body


SEEDS = {
    "own-little-endian.bin": own(False),
    "own-big-endian.bin": own(True),
    "native-model-1.bin": native(1),
    "native-model-0.bin": native(0),
    "native-model-5.bin": bytes([5]) + native(1)[1:],
    "own-too-wide.bin": own(False)[:40] + b"\x05\x01\x02\x03\x04\x05",
    "huge-length.bin": own(False)[:60] + b"\x08\x00\x00\x00\x00\x00\x00\x00\x10abc",
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
