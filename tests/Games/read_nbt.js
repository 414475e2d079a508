// Prints an NBT file as JSON, read by an independent reader (prismarine-nbt),
// so the tests check what another program makes of the files the game writes.
const fs = require('fs');
const nbt = require('prismarine-nbt');

nbt.parse(fs.readFileSync(process.argv[2])).then(({ parsed }) => {
    process.stdout.write(JSON.stringify(nbt.simplify(parsed)));
}).catch((error) => {
    process.stderr.write(String(error));
    process.exit(1);
});
