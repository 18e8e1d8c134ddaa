#Writes the seed corpus of fuzz / AllocationCache : python3 make_cache_seeds.py fuzz / corpus /    \
    AllocationCache
#Seeds for the cache fuzz target, in the layout the cache tests write(the archive header of
#this build, then records or symbol entries).
import struct, sys,
    os out = sys.argv[1] header = struct.pack('<Q', 22) + b 'serialization::archive' +
                                  struct.pack('<H', 18) + bytes([ 4, 8, 4, 8 ]) +
                                  struct.pack('<i', 1) def records(items) :data = header;
first = True; first_type = True
    for kind, block, other, frames, size, seq, cp in items:
        if first: data += struct.pack('<BI', 0, 2); first = False
        data += struct.pack('<QQQ', block, other, len(frames)) + b''.join(struct.pack('<Q', f) for f in frames)
        data += struct.pack('<Q', size)
        if first_type: data += struct.pack('<BI', 0, 0); first_type = False
        data += struct.pack('<iQQ', kind, seq, cp)
    return data
def symbols(items):
    return header + b''.join(struct.pack('<Qi', a, len(t)) + t for a, t in items)
def seed(name, rec, sym):
    open(os.path.join(out, name), 'wb').write(struct.pack('<H', len(rec)) + rec + sym)
log = [(1, 0x100, 0, [0x10, 0x20], 16, 0, 0), (2, 0x200, 0x100, [0x30], 24, 1, 0),
       (1, 0x300, 0, [0x10, 0x20], 32, 2, 1), (3, 0x300, 0, [0x40, 0x40], 0, 3, 1)]
syms = [(0x10, b'main: /src/main.cpp(12)'), (0x20, b'Run'), (0x30, b'0x30'), (0x40, b'')]
seed('scripted-log.bin', records(log), symbols(syms))
seed('header-only.bin', header, header)
seed('one-record-no-frames.bin', records([(1, 0x10, 0, [], 8, 0, 0)]), header)
seed('fifty-frames.bin', records([(1, 0x10, 0, list(range(0x1000, 0x1000 + 50)), 8, 0, 0)]), symbols([(0x1000, b'f')]))
seed('cut-last-record.bin', records(log)[:-7], symbols(syms)[:-2])
