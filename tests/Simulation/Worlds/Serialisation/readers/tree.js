// Lists a save's tags as an independent reader (prismarine-nbt) sees them,
// one "path type" line each in stored order, and writes every byte array's
// bytes to the output folder as "<path with / as .>.bin".
const fs = require('fs');
const path = require('path');
const nbt = require('prismarine-nbt');

const [file, folder] = process.argv.slice(2);
const lines = [];

function walk(tag, where) {
    lines.push(`${where} ${tag.type}`);
    if (tag.type === 'compound') {
        for (const [key, child] of Object.entries(tag.value))
            walk(child, `${where}/${key}`);
    } else if (tag.type === 'list') {
        lines[lines.length - 1] += ` ${tag.value.type} ${tag.value.value.length}`;
        tag.value.value.forEach((element, i) => walk({ type: tag.value.type, value: element }, `${where}/${i}`));
    } else if (tag.type === 'byteArray') {
        fs.writeFileSync(path.join(folder, where.replace(/\//g, '.') + '.bin'), Buffer.from(Int8Array.from(tag.value).buffer));
    }
}

nbt.parse(fs.readFileSync(file)).then(({ parsed, type }) => {
    if (type !== 'big') throw new Error(`read as ${type}`);
    walk(parsed, parsed.name);
    process.stdout.write(lines.join('\n') + '\n');
}).catch((error) => {
    process.stderr.write(String(error));
    process.exit(1);
});
