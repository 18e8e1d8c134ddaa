#!/usr/bin/python3
"""Writes compound_tree.cfb, a small compound document, with libgsf's writer (through GObject
introspection), then reads it back with olefile and checks every entry.

Tree: root (class id 1), streams "Small" (100 bytes, in the mini stream), "Big" (5000 bytes, in
regular sectors), "Empty" (0 bytes), storage "Sub" (class id 2) with stream "Inner" (10 bytes)
and the empty storage "Deeper" (class id 3).
Run with Debian's Python: /usr/bin/python3 tests/data/generate_compound_fixture.py
"""
import os
import sys
import uuid

import gi

gi.require_version("Gsf", "1")
from gi.repository import Gsf  # noqa: E402

import olefile  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = os.path.join(HERE, "compound_tree.cfb")

CLSID_ROOT = uuid.UUID("00020820-0000-0000-c000-000000000046")
CLSID_SUB = uuid.UUID("12345678-9abc-4def-8a01-23456789abcd")
CLSID_DEEPER = uuid.UUID("0fedcba9-8765-4321-8fed-cba987654321")

SMALL = bytes((i * 7 + 3) % 256 for i in range(100))
BIG = bytes((i * 31 + 11) % 251 for i in range(5000))
INNER = b"inner-0123"


def write():
    sink = Gsf.OutputStdio.new(TARGET)
    root = Gsf.OutfileMSOle.new(sink)
    root.set_class_id(CLSID_ROOT.bytes_le)
    for name, data in (("Small", SMALL), ("Big", BIG), ("Empty", b"")):
        stream = root.new_child(name, False)
        if data:
            stream.write(data)
        stream.close()
    sub = root.new_child("Sub", True)
    sub.set_class_id(CLSID_SUB.bytes_le)
    inner = sub.new_child("Inner", False)
    inner.write(INNER)
    inner.close()
    deeper = sub.new_child("Deeper", True)
    deeper.set_class_id(CLSID_DEEPER.bytes_le)
    deeper.close()
    sub.close()
    root.close()  # closes the sink as well
    if not sink.is_closed:
        sink.close()


def check():
    ole = olefile.OleFileIO(TARGET)
    assert ole.root.clsid.lower() == str(CLSID_ROOT), ole.root.clsid
    assert ole.openstream("Small").read() == SMALL
    assert ole.openstream("Big").read() == BIG
    assert ole.openstream("Empty").read() == b""
    assert ole.openstream("Sub/Inner").read() == INNER
    assert ole.getclsid("Sub").lower() == str(CLSID_SUB)
    assert ole.getclsid("Sub/Deeper").lower() == str(CLSID_DEEPER)
    assert ole.get_type("Sub/Deeper") == olefile.STGTY_STORAGE
    ole.close()


if __name__ == "__main__":
    write()
    check()
    print("wrote and checked", TARGET)
    sys.exit(0)
