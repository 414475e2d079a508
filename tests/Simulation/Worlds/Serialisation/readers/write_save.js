// Writes a small world save with prismarine-nbt and Node's zlib, so the game
// is shown loading a file no code of its own produced. 3 x 2 cells; the land
// at cell i is 10 + i, every rock word 0x01020304, biome slot 0 (stored under
// the name "biome_7", found by its index) has id 0.5.
const fs = require('fs');
const zlib = require('zlib');
const nbt = require('prismarine-nbt');

const cells = 6;
function layer(values, write) {
    const raw = Buffer.alloc(cells * 4);
    values.forEach((value, i) => write(raw, value, i * 4));
    const head = Buffer.alloc(4);
    head.writeUInt32LE(raw.length);
    return Array.from(new Int8Array(Buffer.concat([head, zlib.deflateSync(raw)])));
}
const floats = (f) => layer(Array.from({ length: cells }, (_, i) => f(i)), (b, v, o) => b.writeFloatLE(v, o));
const words = (w) => layer(Array(cells).fill(w), (b, v, o) => b.writeUInt32LE(v, o));

const world = nbt.comp({
    meta: nbt.comp({ version: nbt.int(1) }),
    config: nbt.comp({
        dimensions: nbt.list(nbt.int([3, 2])),
        rainfall: nbt.list(nbt.int([0, 1, 2, 3, 4, 5, 6, 7])),
        displaySeason: nbt.int(2),
        name: nbt.string('Written elsewhere'),
    }),
    worldData: nbt.comp({
        landHeights: { type: 'byteArray', value: floats((i) => 10 + i) },
        rockLayers: nbt.list({ type: 'byteArray', value: [0, 1, 2, 3].map(() => words(0x01020304)) }),
        biome_7: nbt.comp({ id: { type: 'byteArray', value: floats(() => 0.5) }, index: nbt.int(0) }),
    }),
});
const root = nbt.comp({ extra: nbt.comp({}), meta: nbt.comp({ version: nbt.int(1) }), world }, 'root');
fs.writeFileSync(process.argv[2], nbt.writeUncompressed(root, 'big'));
