#!/usr/bin/python3
"""Prints the tree of a compound document as olefile reads it, one line per entry in name order:
the path, the type (storage or stream), the class id and, for streams, the size and the bytes in
hex. Exits with 1 when the file is no compound document. Used by the tests to compare a copy
with its source through an independent reader.
Run with Debian's Python: /usr/bin/python3 tests/data/dump_compound.py FILE
"""
import sys

import olefile


def main(path):
    if not olefile.isOleFile(path):
        print("not a compound document", file=sys.stderr)
        return 1
    ole = olefile.OleFileIO(path)
    print("root", ole.root.clsid.lower())
    for entry in sorted(ole.listdir(streams=True, storages=True)):
        name = "/".join(entry)
        kind = ole.get_type(name)
        if kind == olefile.STGTY_STORAGE:
            print("storage", name, ole.getclsid(name).lower())
        else:
            data = ole.openstream(name).read()
            print("stream", name, ole.getclsid(name).lower(), len(data), data.hex())
    ole.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
