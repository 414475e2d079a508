'use strict'
// Reads an exported world folder with independent readers of the format and
// compares it with what the exporting test expected. Usage:
//   node check-export.js <folder>
// The folder holds region/*.mca, level.dat and expected.json. Prints every
// mismatch and exits with 1 when there is any.
const fs = require('fs')
const path = require('path')
const { execFileSync } = require('child_process')
const nbt = require('prismarine-nbt')
const { Anvil: anvilFor } = require('prismarine-provider-anvil')
const mcData = require('minecraft-data')('1.20.2')

const folder = process.argv[2]
const expected = JSON.parse(fs.readFileSync(path.join(folder, 'expected.json'), 'utf8'))
const failures = []
const fail = (text) => failures.push(text)
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b)
const bare = (name) => name.replace(/^minecraft:/, '')

const chunkChildren = [
  ['xPos', 'int'], ['yPos', 'int'], ['zPos', 'int'], ['DataVersion', 'int'], ['InhabitedTime', 'long'],
  ['LastUpdate', 'long'], ['isLightOn', 'byte'], ['Status', 'string'], ['Heightmaps', 'compound'],
  ['structures', 'compound'], ['PostProcessing', 'list'], ['block_entities', 'list'], ['fluid_ticks', 'list'],
  ['block_ticks', 'list'], ['sections', 'list']
]

const levelDataChildren = [
  'WanderingTraderSpawnChance', 'BorderCenterZ', 'Difficulty', 'BorderSizeLerpTime', 'raining', 'Time', 'GameType',
  'BorderCenterX', 'BorderDamagePerBlock', 'BorderWarningBlocks', 'WorldGenSettings', 'Version', 'DayTime',
  'initialized', 'allowCommands', 'WanderingTraderSpawnDelay', 'DataVersion', 'LevelName', 'MapFeatures',
  'thundering', 'RandomSeed', 'SpawnX', 'SpawnY', 'SpawnZ', 'version', 'LastPlayed', 'WasModded', 'DataPacks'
]

function checkChunkShape (raw, where) {
  const value = raw.value
  const names = Object.keys(value)
  if (!same(names, chunkChildren.map(c => c[0]))) fail(`${where}: children ${names.join(',')}`)
  for (const [name, type] of chunkChildren) {
    if (value[name] && value[name].type !== type) fail(`${where}: ${name} is ${value[name].type}, not ${type}`)
  }
  const post = value.PostProcessing.value
  if (post.type !== 'list' || post.value.length !== expected.sectionCount) {
    fail(`${where}: PostProcessing holds ${post.value.length} of ${post.type}`)
  }
  for (const inner of post.value) {
    if (inner.type !== 'list' || inner.value.length !== 0) fail(`${where}: PostProcessing element ${JSON.stringify(inner)}`)
  }
  for (const name of ['block_entities', 'fluid_ticks', 'block_ticks']) {
    const list = value[name].value
    if (list.type !== 'end' || list.value.length !== 0) fail(`${where}: ${name} is ${JSON.stringify(list)}`)
  }
  for (const section of value.sections.value.value) {
    const sky = section.SkyLight
    if (!sky || sky.type !== 'byteArray' || sky.value.length !== 2048 || sky.value.some(b => (b & 0xFF) !== 0xFF)) {
      fail(`${where}: section ${section.Y.value} sky light`)
    }
  }
}

function collectNames (raw, blocks, biomes) {
  for (const section of raw.value.sections.value.value) {
    for (const state of section.block_states.value.palette.value.value) blocks.add(state.Name.value)
    for (const biome of section.biomes.value.palette.value.value) biomes.add(biome)
  }
}

async function checkRegions () {
  const Anvil = anvilFor('1.20.2')
  const anvil = new Anvil(path.join(folder, 'region'))
  const blocks = new Set()
  const biomes = new Set()
  // A chunk of nothing but air is not stored: the world's void generator
  // makes it again. Every region stores some chunk.
  for (const [rx, rz] of expected.regions) {
    let stored = 0
    for (let cz = 0; cz < 32; cz++) {
      for (let cx = 0; cx < 32; cx++) {
        const x = rx * 32 + cx
        const z = rz * 32 + cz
        const raw = await anvil.loadRaw(x, z)
        if (!raw) continue
        if (raw.value.xPos.value !== x || raw.value.zPos.value !== z) fail(`chunk ${x},${z} says it is elsewhere`)
        if (stored++ === 0) checkChunkShape(raw, `chunk ${x},${z}`)
        collectNames(raw, blocks, biomes)
      }
    }
    if (stored === 0) fail(`region ${rx},${rz} stores no chunk`)
  }
  for (const name of blocks) if (!mcData.blocksByName[bare(name)]) fail(`${name} is no block of 1.20.2`)
  for (const name of biomes) if (!mcData.biomesByName[bare(name)]) fail(`${name} is no biome of 1.20.2`)

  const columns = new Map()
  for (const block of expected.blocks) {
    const key = `${block.x >> 4},${block.z >> 4}`
    if (!columns.has(key)) columns.set(key, await anvil.load(block.x >> 4, block.z >> 4))
    // A column answers in its own coordinates, 0 to 15 across; a chunk not
    // stored is air.
    const chunk = columns.get(key)
    const found = chunk ? chunk.getBlock({ x: block.x & 15, y: block.y, z: block.z & 15 }) : { name: 'air', getProperties: () => ({}) }
    const where = `block ${block.x},${block.y},${block.z}`
    if (found.name !== bare(block.name)) fail(`${where}: ${found.name}, expected ${block.name}`)
    for (const [property, value] of Object.entries(block.properties || {})) {
      const foundValue = found.getProperties()[property]
      if (String(foundValue) !== value) fail(`${where}: ${property}=${foundValue}`)
    }
  }
  await anvil.close()
}

// Blocks that grow on the land rather than make it.
const growing = /log|leaves|sapling|fern|flower|bush|vine|lily|mushroom|cactus|kelp|seagrass|tulip|orchid|allium|poppy|dandelion|bamboo|sugar_cane|berry|roots|propagule|azalea|carpet|^grass$|tall_grass|pumpkin|melon|wood/
const snowy = new Set(['snow', 'snow_block', 'ice', 'packed_ice', 'blue_ice', 'powder_snow'])

// Whole columns against what the world holds there: "land" the block level
// of the land, "dry" no water in the world there, "snow" snow or ice allowed.
// The top of the land is the highest block that is neither air, water, snow
// nor something growing; it lies within one block of the land's level.
async function checkColumns () {
  if (!expected.columns) return
  const Anvil = anvilFor('1.20.2')
  const anvil = new Anvil(path.join(folder, 'region'))
  const chunks = new Map()
  for (const column of expected.columns) {
    const key = `${column.x >> 4},${column.z >> 4}`
    if (!chunks.has(key)) chunks.set(key, await anvil.load(column.x >> 4, column.z >> 4))
    const chunk = chunks.get(key)
    const where = `column ${column.x},${column.z}`
    if (!chunk) { fail(`${where}: chunk missing`); continue }
    let top = null
    for (let y = expected.topY; y >= -64; y--) {
      const name = chunk.getBlock({ x: column.x & 15, y, z: column.z & 15 }).name
      if (name === 'water' && column.dry) fail(`${where}: water at ${y} over dry land`)
      if (snowy.has(name) && !column.snow) fail(`${where}: ${name} at ${y} where the world has no snow or ice`)
      if (top === null && name !== 'air' && name !== 'water' && !snowy.has(name) && !growing.test(name)) top = { y, name }
    }
    if (top === null) fail(`${where}: no land`)
    else if (Math.abs(top.y - column.land) > 1) fail(`${where}: land top ${top.name} at ${top.y}, the land is at ${column.land}`)
  }
  await anvil.close()
}

async function checkLevelData () {
  const file = path.join(folder, 'level.dat')
  try {
    execFileSync('gzip', ['-t', file], { stdio: 'pipe' })
  } catch (error) {
    fail(`gzip -t level.dat: ${error.stderr}`)
  }
  const { parsed } = await nbt.parse(fs.readFileSync(file))
  if (!same(Object.keys(parsed.value), ['Data'])) fail(`level.dat root holds ${Object.keys(parsed.value)}`)
  const data = parsed.value.Data.value
  if (!same(Object.keys(data), levelDataChildren)) fail(`level.dat Data children ${Object.keys(data)}`)
  const version = nbt.simplify(parsed.value.Data).Version
  if (!same(version, { Snapshot: 0, Series: 'main', Name: '1.20.2', Id: 3578 })) {
    fail(`level.dat Version ${JSON.stringify(version)}`)
  }
  const layers = data.WorldGenSettings.value.dimensions.value['minecraft:overworld'].value.generator.value.settings.value.layers
  if (!same(layers, { type: 'list', value: { type: 'compound', value: [] } })) fail(`layers ${JSON.stringify(layers)}`)
  const disabled = data.DataPacks.value.Disabled
  if (!same(disabled, { type: 'list', value: { type: 'string', value: [] } })) fail(`Disabled ${JSON.stringify(disabled)}`)
  if (data.LevelName.value !== expected.levelName) fail(`LevelName ${data.LevelName.value}`)
  if (expected.spawnY !== undefined && data.SpawnY.value !== expected.spawnY) fail(`SpawnY ${data.SpawnY.value}`)
}

// The heights pack's two texts parsed by python3's json, when the export asked for one.
function checkHeightsPack () {
  if (expected.heightsPack === undefined) return
  const pack = path.join(folder, 'datapacks', 'heights')
  const files = [path.join(pack, 'pack.mcmeta'), path.join(pack, 'data', 'minecraft', 'dimension_type', 'overworld.json')]
  const program = 'import json, sys\nmeta = json.load(open(sys.argv[1]))\nworld = json.load(open(sys.argv[2]))\n' +
    'print(meta["pack"]["pack_format"], world["height"], world["min_y"])'
  try {
    const printed = execFileSync('python3', ['-c', program, ...files], { stdio: 'pipe' }).toString().trim()
    if (printed !== `18 ${expected.heightsPack} -64`) fail(`heights pack reads as ${printed}`)
  } catch (error) {
    fail(`python3 json: ${error.stderr}`)
  }
}

(async () => {
  await checkRegions()
  await checkColumns()
  await checkLevelData()
  checkHeightsPack()
  if (failures.length) {
    console.log(failures.slice(0, 50).join('\n'))
    process.exit(1)
  }
  console.log('independent readers agree')
})().catch(error => {
  console.log(error.stack)
  process.exit(1)
})
