#!/usr/bin/python3
"""Compiles the versioninfo_*.rc fixtures with llvm-rc and writes the payload of each version
resource (type 16, name 1) to fuzz/corpus/VersionInfo/<name>.bin, and the whole .res file of
versioninfo_single.rc to single_table.res, as the seeds of the version information fuzz target. The payload is taken out of the .res file here, independently of the
library's own resource-table reader.

Usage: /usr/bin/python3 tests/data/generate_versioninfo_corpus.py [llvm-rc]
"""
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "fuzz", "corpus", "VersionInfo")


def read_id(data, offset):
    """A type or name field: (number or text, offset after it)."""
    (first,) = struct.unpack_from("<H", data, offset)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, offset + 2)[0], offset + 4
    end = offset
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def version_payload(res):
    offset = 0
    while offset + 8 <= len(res):
        data_size, header_size = struct.unpack_from("<II", res, offset)
        rtype, field = read_id(res, offset + 8)
        name, field = read_id(res, field)
        if rtype == 16 and name == 1:
            start = offset + header_size
            return res[start:start + data_size]
        offset = (offset + header_size + data_size + 3) & ~3
    return None


def main():
    llvm_rc = sys.argv[1] if len(sys.argv) > 1 else "llvm-rc"
    os.makedirs(CORPUS, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for rc in sorted(os.listdir(HERE)):
            if not (rc.startswith("versioninfo_") and rc.endswith(".rc")):
                continue
            stem = rc[len("versioninfo_"):-len(".rc")]
            res_path = os.path.join(work, stem + ".res")
            subprocess.run([llvm_rc, "-no-preprocess", "/FO", res_path, os.path.join(HERE, rc)],
                           check=True)
            with open(res_path, "rb") as f:
                res = f.read()
            if stem == "single":
                # One whole resource table as a seed of the table reader.
                with open(os.path.join(CORPUS, "single_table.res"), "wb") as f:
                    f.write(res)
            payload = version_payload(res)
            if payload is None:
                continue
            with open(os.path.join(CORPUS, stem + ".bin"), "wb") as f:
                f.write(payload)
            print(stem, len(payload))


if __name__ == "__main__":
    main()
