#!/usr/bin/python3
"""Writes the seeds of fuzz/corpus/BlobDecompress/: a little-endian uncompressed size (4 bytes)
followed by a stored blob, made with Python's own zlib and lzma modules."""
import lzma
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "fuzz", "corpus", "BlobDecompress")
PLAIN = b"object name, value 12345; " * 40


def zlib_blob(data):
    stream = zlib.compress(data, 5)
    size = len(stream)
    return (bytes([0, 0x5A, 0x4C, 8]) + struct.pack("<I", size)[:3]
            + struct.pack("<I", len(data))[:3] + stream)


def xz_blob(data):
    return bytes([1]) + lzma.compress(data, preset=5, check=lzma.CHECK_CRC32)


SEEDS = {
    "zlib.bin": (len(PLAIN), zlib_blob(PLAIN)),
    "xz.bin": (len(PLAIN), xz_blob(PLAIN)),
    "zlib-truncated.bin": (len(PLAIN), zlib_blob(PLAIN)[:-7]),
    "xz-truncated.bin": (len(PLAIN), xz_blob(PLAIN)[:-7]),
    "zlib-size-too-small.bin": (len(PLAIN) - 1, zlib_blob(PLAIN)),
    "method-2.bin": (100, bytes([2]) + b"0123456789"),
    "method-0-short.bin": (100, bytes([0, 0x5A, 0x4C, 8, 0])),
}

os.makedirs(OUT, exist_ok=True)
for name, (size, blob) in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(struct.pack("<I", size) + blob)
