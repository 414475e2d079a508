'use strict'
// Writes the schematic fixtures of the reader's tests with an independent
// writer (npm prismarine-schematic), with the blocks each one must give, one
// "x y z state" line each. Usage:
//   node write-schematic.js <fixtures folder>
const fs = require('fs')
const path = require('path')
const { Vec3 } = require('vec3')
const { Schematic } = require('prismarine-schematic')

const version = '1.20.2'
const Block = require('prismarine-block')(version)

async function write (folder, name, size, offset, blocks) {
  const schematic = new Schematic(version, size, offset, [0], new Array(size.x * size.y * size.z).fill(0))
  const lines = []
  for (const [x, y, z, blockName, properties] of blocks) {
    const block = Block.fromProperties(blockName, properties, 0)
    schematic.setBlock(new Vec3(x, y, z), block)
    const state = Object.keys(properties).length
      ? `minecraft:${blockName}[${Object.entries(properties).map(([k, v]) => `${k}=${v}`).join(',')}]`
      : `minecraft:${blockName}`
    lines.push(`${x} ${y} ${z} ${state}`)
  }
  fs.writeFileSync(path.join(folder, `${name}.schem`), await schematic.write())
  fs.writeFileSync(path.join(folder, `${name}.txt`), lines.join('\n') + '\n')
}

(async () => {
  const folder = process.argv[2]
  fs.mkdirSync(folder, { recursive: true })
  // 3 × 4 × 2 with offsets (−1, 0, −1): the block at index 7 is (0, 1, −1).
  await write(folder, 'offsets', new Vec3(3, 4, 2), new Vec3(-1, 0, -1), [
    [0, 1, -1, 'oak_log', { axis: 'x' }],
    [1, 3, 0, 'stone', {}],
    [-1, 0, -1, 'oak_leaves', { distance: 3, persistent: true, waterlogged: false }]
  ])
  // A small tree: trunk and a ring of leaves, no offset.
  const tree = []
  for (let y = 0; y < 4; y++) tree.push([2, y, 2, 'spruce_log', { axis: 'y' }])
  for (const [x, z] of [[1, 2], [3, 2], [2, 1], [2, 3]]) tree.push([x, 3, z, 'spruce_leaves', { distance: 1, persistent: true, waterlogged: false }])
  await write(folder, 'tree', new Vec3(5, 5, 5), new Vec3(0, 0, 0), tree)
})().catch(error => {
  console.log(error.stack)
  process.exit(1)
})
