#include "Util/Memory.h"

#include <malloc.h>

namespace Util::Memory {

void releaseFree() { malloc_trim(0); }

} // namespace Util::Memory
