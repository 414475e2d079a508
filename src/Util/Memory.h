#pragma once

namespace Util::Memory {

// Hands the allocator's free pages back to the system. The freed blocks of a
// game that was left otherwise stay in the process's arenas, and its resident
// size keeps what the largest game so far needed.
void releaseFree();

} // namespace Util::Memory
