// Reads the built biome definitions with an NBT reader that is not ours and
// checks their shape: one root compound holding the list "biomes" of 16
// compounds whose keys come in the written order, each with 14 lighting hours
// of 4 directions. Exits non-zero, naming what is wrong, on any difference.
'use strict';
const fs = require('fs');
const nbt = require('prismarine-nbt');

const expectedKeys = ['name', 'id', 'normalTreeCoverage', 'winterTreeCoverage', 'treeUnderlayNoiseDivisor',
                      'treeLitNoiseDivisor', 'trees', 'shrubs', 'lightingHours', 'underlayIndex'];

function fail(message) {
    console.error(message);
    process.exit(1);
}

function check(root) {
    if (root.type !== 'compound' || root.name !== 'root')
        fail(`root is ${root.type} "${root.name}"`);
    const keys = Object.keys(root.value);
    if (keys.length !== 1 || keys[0] !== 'biomes')
        fail(`root holds ${keys.join(', ')}`);
    const list = root.value.biomes;
    if (list.type !== 'list' || list.value.type !== 'compound')
        fail('biomes is not a list of compounds');
    const biomes = list.value.value;
    if (biomes.length !== 16)
        fail(`${biomes.length} biomes`);
    biomes.forEach((biome, index) => {
        const keys = Object.keys(biome);
        if (keys.join() !== expectedKeys.join())
            fail(`biome ${index} keys: ${keys.join(', ')}`);
        if (biome.id.value !== index)
            fail(`biome ${index} has id ${biome.id.value}`);
        const hours = biome.lightingHours.value.value;
        if (hours.length !== 14)
            fail(`biome ${index} has ${hours.length} lighting hours`);
        for (const hour of hours)
            if (hour.lightingDirections.value.value.length !== 4)
                fail(`biome ${index} has an hour without 4 directions`);
        for (const kind of ['trees', 'shrubs'])
            for (const plant of biome[kind].value.value || [])
                if (Object.keys(plant).join() !== 'name,probability')
                    fail(`biome ${index} ${kind} entry keys: ${Object.keys(plant).join(', ')}`);
    });
    console.log('1 passed, 0 failed');
}

const data = fs.readFileSync(process.argv[2]);
nbt.parse(data).then(({parsed, type}) => {
    if (type !== 'big')
        fail(`read as ${type} NBT`);
    check(parsed);
}).catch(error => fail(String(error)));
