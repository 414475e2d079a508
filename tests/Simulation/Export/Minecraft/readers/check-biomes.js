'use strict'
// Reads the biome and the trees of some chunks of an exported world with
// independent readers of the format. Usage:
//   node check-biomes.js <folder>
// The folder holds region/*.mca and expected.json: {"chunks": [{"x", "z",
// "what", "biome", "logs", "grass"}]}, "logs" true when the chunk must hold
// a tree's log, false when it must hold none, null when either will do;
// "grass" the same for grass blocks. Prints every mismatch and exits with 1
// when there is any.
const fs = require('fs')
const path = require('path')
const { Anvil: anvilFor } = require('prismarine-provider-anvil')

const folder = process.argv[2]
const expected = JSON.parse(fs.readFileSync(path.join(folder, 'expected.json'), 'utf8'))
const failures = []

async function check () {
  const Anvil = anvilFor('1.20.2')
  const anvil = new Anvil(path.join(folder, 'region'))
  for (const chunk of expected.chunks) {
    const where = `${chunk.what} (chunk ${chunk.x},${chunk.z})`
    const raw = await anvil.loadRaw(chunk.x, chunk.z)
    if (!raw) { failures.push(`${where}: missing`); continue }
    const biomes = new Set()
    let logs = false
    let grass = false
    for (const section of raw.value.sections.value.value) {
      for (const biome of section.biomes.value.palette.value.value) biomes.add(biome)
      for (const state of section.block_states.value.palette.value.value) {
        if (/_log$/.test(state.Name.value)) logs = true
        if (state.Name.value === 'minecraft:grass_block') grass = true
      }
    }
    const names = [...biomes]
    if (names.length !== 1 || names[0] !== chunk.biome) failures.push(`${where}: biomes ${names.join(',')}, expected ${chunk.biome}`)
    if (chunk.logs !== null && logs !== chunk.logs) failures.push(`${where}: ${logs ? 'holds' : 'holds no'} logs`)
    if (chunk.grass !== null && grass !== chunk.grass) failures.push(`${where}: ${grass ? 'holds' : 'holds no'} grass`)
  }
  await anvil.close()
}

check().then(() => {
  if (failures.length) {
    console.log(failures.join('\n'))
    process.exit(1)
  }
  console.log('independent readers agree')
}).catch(error => {
  console.log(error.stack)
  process.exit(1)
})
