# Inflates every "*.bin" layer array of a folder with Python's zlib, after its
# 4-byte little-endian length, and writes the cells to "*.raw". Prints
# "name length" per array; exits 1 when a stream does not inflate to its length.
import pathlib
import struct
import sys
import zlib

failed = False
for source in sorted(pathlib.Path(sys.argv[1]).glob('*.bin')):
    data = source.read_bytes()
    (length,) = struct.unpack('<I', data[:4])
    cells = zlib.decompress(data[4:])
    if len(cells) != length:
        print(f'{source.stem} inflated to {len(cells)} not {length}')
        failed = True
    source.with_suffix('.raw').write_bytes(cells)
    print(f'{source.stem} {length}')
sys.exit(1 if failed else 0)
