#!/usr/bin/python3
"""Writes small FDS slice (.sf) and Plot3D (.q) files for the reader tests and the fuzz corpus.

Each file is a sequence of Fortran unformatted sequential records as gfortran writes them: a
4-byte little-endian byte count, the payload, the count again. Integers are signed 32-bit,
values 32-bit IEEE floats, all little-endian. Usage: fds_fixtures.py OUTPUT_FOLDER
"""
import os
import struct
import sys


def record(payload):
    marker = struct.pack('<i', len(payload))
    return marker + payload + marker


def text30(text):
    return text.encode('ascii').ljust(30, b' ')[:30]


def slice_header(bounds, name='TEMPERATURE', short='temp', units='C'):
    return (record(text30(name)) + record(text30(short)) + record(text30(units)) +
            record(struct.pack('<6i', *bounds)))


def slice_step(time, values):
    return record(struct.pack('<f', time)) + record(struct.pack('<%df' % len(values), *values))


def dims(bounds):
    return (bounds[1] - bounds[0] + 1, bounds[3] - bounds[2] + 1, bounds[5] - bounds[4] + 1)


def slice_value(t, i, j, k):
    return t * 1000.0 + k * 100.0 + j * 10.0 + i


def slice_values(bounds, t, scale=1.0):
    nx, ny, nz = dims(bounds)
    return [scale * slice_value(t, i, j, k)
            for k in range(nz) for j in range(ny) for i in range(nx)]


def plot3d(nx, ny, nz, values=None):
    if values is None:
        values = [q * 1000.0 + k * 100.0 + j * 10.0 + i + 0.25
                  for q in range(1, 6) for k in range(nz) for j in range(ny) for i in range(nx)]
    return (record(struct.pack('<3i', nx, ny, nz)) + record(struct.pack('<4f', 0, 0, 0, 0)) +
            record(struct.pack('<%df' % len(values), *values)))


def main(folder):
    os.makedirs(folder, exist_ok=True)

    def write(name, data):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)

    horizontal = (3, 12, 0, 19, 5, 5)
    write('horizontal.sf', slice_header(horizontal) +
          b''.join(slice_step(0.5 * t, slice_values(horizontal, t)) for t in (1, 2, 3)))
    small = (0, 3, 0, 2, 0, 0)
    write('header_only.sf', slice_header(small))
    truncated = slice_header(small) + b''.join(
        slice_step(float(t), slice_values(small, t)) for t in (1, 2))
    cut = slice_step(3.0, slice_values(small, 3))
    write('truncated.sf', truncated + cut[:len(cut) // 2])
    two_planes = (0, 2, 0, 1, 0, 1)
    write('two_planes.sf', slice_header(two_planes) +
          slice_step(2.0, slice_values(two_planes, 1)))
    write('negative.sf', slice_header(small, units='m/s') +
          slice_step(1.0, slice_values(small, 1, scale=-1.0)))
    # Bounds of a foreign or damaged file: far more values than the file holds.
    write('huge.sf', slice_header((0, 2000000000, 0, 2000000000, 0, 0)) +
          slice_step(1.0, [1.0, 2.0]))
    write('reversed.sf', slice_header((5, 2, 0, 2, 0, 0)) + slice_step(1.0, [1.0] * 4))
    write('small.q', plot3d(4, 3, 5))
    write('huge.q', record(struct.pack('<3i', 100000, 100000, 100000)) +
          record(struct.pack('<4f', 0, 0, 0, 0)) + record(struct.pack('<4f', 1, 2, 3, 4)))
    write('zero.q', plot3d(0, 3, 5, values=[]))
    write('short.q', plot3d(4, 3, 5)[:400])


if __name__ == '__main__':
    main(sys.argv[1])
