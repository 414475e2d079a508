'use strict'
// Reads a Minecraft export theme with an independent NBT reader and checks its
// names against the 1.20.2 data: every biome, every single block and every
// block state of every schematic, properties included. Usage:
//   node check-theme.js <theme folder>
const fs = require('fs')
const path = require('path')
const zlib = require('zlib')
const nbt = require('prismarine-nbt')
const mcData = require('minecraft-data')('1.20.2')

const folder = process.argv[2]
const failures = []
const fail = (text) => failures.push(text)
const bare = (name) => name.replace(/^minecraft:/, '')
const keys = ['forest', 'taiga', 'jungle', 'oasis', 'grasslands', 'savanna', 'mangrove_swamp', 'hot_desert', 'swamp',
  'marsh', 'nothing']

function checkState (key, where) {
  const [, name, inside] = key.match(/^([^[]*)(?:\[(.*)\])?$/)
  const block = mcData.blocksByName[bare(name)]
  if (!block) return fail(`${where}: ${name} is no block of 1.20.2`)
  for (const piece of (inside ? inside.split(',') : [])) {
    const [property, value] = piece.split('=')
    const known = (block.states || []).find(s => s.name === property)
    if (!known) fail(`${where}: ${name} has no property ${property}`)
    else if (known.values && !known.values.includes(value)) fail(`${where}: ${name} ${property}=${value}`)
  }
}

function schematics (dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap(entry => {
    const full = path.join(dir, entry.name)
    return entry.isDirectory() ? schematics(full) : (entry.name.endsWith('.schem') ? [full] : [])
  })
}

(async () => {
  const { parsed } = await nbt.parse(fs.readFileSync(path.join(folder, 'config.nbt')))
  const config = nbt.simplify(parsed)
  for (const key of keys) {
    const biome = config.biomes[key]
    if (!biome) { fail(`biome ${key} missing`); continue }
    if (!mcData.biomesByName[bare(biome.minecraft_id)]) fail(`${key}: ${biome.minecraft_id} is no biome of 1.20.2`)
  }
  for (const [name, plant] of Object.entries(config.plants)) {
    if (plant.single_block) checkState(plant.single_block, `plant ${name}`)
  }
  for (const file of schematics(path.join(folder, 'schematics'))) {
    const { parsed: schematic } = await nbt.parse(zlib.gunzipSync(fs.readFileSync(file)))
    const value = nbt.simplify(schematic)
    if (value.Version !== 2) fail(`${file}: version ${value.Version}`)
    for (const key of Object.keys(value.Palette)) checkState(key, file)
  }
  if (failures.length) {
    console.log(failures.join('\n'))
    process.exit(1)
  }
  console.log('theme names are those of 1.20.2')
})().catch(error => {
  console.log(error.stack)
  process.exit(1)
})
