'use strict'
// The independent exporter the Minecraft export is measured against: a world
// of stone under grass from a height map, built with prismarine-chunk and
// written with prismarine-provider-anvil, in its tuned form: one worker
// thread per share of the regions (8 by default), and every section that
// lies wholly under the ground made solid in one step instead of block by
// block. Usage:
//   node minecraft-export.js <heights> <side> <out folder> [threads]
// <heights> holds side x side little-endian 16-bit block levels (level 0 is
// Y -64), row by row along z. Prints one JSON line: chunks, seconds (from the
// first chunk built to the last region closed, start-up left out).
const { Worker, isMainThread, parentPort, workerData } = require('worker_threads')
const fs = require('fs')
const path = require('path')

const version = '1.20.2'

function regionsOf (side) {
  const regions = []
  const half = side / 1024
  for (let x = -half; x < half; x++) {
    for (let z = -half; z < half; z++) regions.push([x, z])
  }
  return regions
}

async function buildRegions ({ heightsPath, side, out, regions }) {
  const registry = require('prismarine-registry')(version)
  const Chunk = require('prismarine-chunk')(registry)
  const { Anvil: anvilFor } = require('prismarine-provider-anvil')
  const Anvil = anvilFor(version)
  const heights = new Uint16Array(fs.readFileSync(heightsPath).buffer.slice(0))
  const stone = registry.blocksByName.stone.defaultState
  const grass = registry.blocksByName.grass_block.defaultState
  const bedrock = registry.blocksByName.bedrock.defaultState
  const Section = Chunk.section
  const anvil = new Anvil(out)
  const half = side / 2
  let chunks = 0
  for (const [rx, rz] of regions) {
    for (let cz = 0; cz < 32; cz++) {
      for (let cx = 0; cx < 32; cx++) {
        const chunkX = rx * 32 + cx
        const chunkZ = rz * 32 + cz
        const chunk = new Chunk({ minY: -64, worldHeight: 384 })
        // The lowest ground of the chunk: sections wholly below it are solid.
        let lowest = 383
        for (let z = 0; z < 16; z++) {
          for (let x = 0; x < 16; x++) {
            const level = heights[(chunkZ * 16 + z + half) * side + chunkX * 16 + x + half]
            if (level < lowest) lowest = level
          }
        }
        const solidSections = Math.floor(lowest / 16)
        for (let s = 0; s < solidSections; s++) {
          chunk.sections[s] = new Section({ singleValue: stone, maxBitsPerBlock: chunk.maxBitsPerBlock })
        }
        const pos = { x: 0, y: 0, z: 0 }
        for (pos.z = 0; pos.z < 16; pos.z++) {
          for (pos.x = 0; pos.x < 16; pos.x++) {
            const level = Math.min(heights[(chunkZ * 16 + pos.z + half) * side + chunkX * 16 + pos.x + half], 383)
            for (let l = solidSections * 16; l < level; l++) {
              pos.y = l - 64
              chunk.setBlockStateId(pos, stone)
            }
            pos.y = level - 64
            chunk.setBlockStateId(pos, grass)
            pos.y = -64
            chunk.setBlockStateId(pos, bedrock)
          }
        }
        await anvil.save(chunkX, chunkZ, chunk)
        chunks++
      }
    }
  }
  await anvil.close()
  return chunks
}

if (isMainThread) {
  const [heightsPath, sideText, out, threadText] = process.argv.slice(2)
  const side = Number(sideText)
  const threads = Number(threadText || 8)
  fs.mkdirSync(out, { recursive: true })
  const regions = regionsOf(side)
  const shares = Array.from({ length: threads }, () => [])
  regions.forEach((region, i) => shares[i % threads].push(region))
  let ready = 0
  let start = 0
  let chunks = 0
  let left = 0
  const workers = []
  for (const share of shares) {
    if (share.length === 0) continue
    left++
    const worker = new Worker(__filename, { workerData: { heightsPath, side, out, regions: share } })
    workers.push(worker)
    worker.on('message', (message) => {
      if (message.ready) {
        // Every worker has loaded its modules before any builds.
        if (++ready === workers.length) {
          start = process.hrtime.bigint()
          for (const w of workers) w.postMessage('go')
        }
        return
      }
      chunks += message.chunks
      if (--left === 0) {
        const seconds = Number(process.hrtime.bigint() - start) / 1e9
        process.stdout.write(JSON.stringify({ chunks, seconds, threads: workers.length }) + '\n')
      }
    })
    worker.on('error', (error) => { console.error(error); process.exit(1) })
  }
} else {
  require('prismarine-registry')(version)
  require('prismarine-provider-anvil')
  parentPort.once('message', async () => {
    const chunks = await buildRegions(workerData)
    parentPort.postMessage({ chunks })
  })
  parentPort.postMessage({ ready: true })
}
