#include "Graphics/Terrain/RowWrites.h"

#include <mutex>
#include <string>
#include <vector>

namespace Graphics::Terrain {

namespace {

struct Count {
    std::string layer;
    int row = 0;
    std::uint64_t writes = 0;
};

// A world has a few dozen rows; a list walked under a lock costs less than
// the passes that move it, and the display asks a handful of times a frame.
struct Counts {
    std::mutex lock;
    std::vector<Count> rows;

    Count* find(std::string_view layer, int row) {
        for (Count& count : rows)
            if (count.row == row && count.layer == layer)
                return &count;
        return nullptr;
    }
};

Counts& counts() {
    static Counts instance;
    return instance;
}

} // namespace

std::uint64_t rowWrites(std::string_view layer, int row) {
    Counts& all = counts();
    std::lock_guard guard(all.lock);
    const Count* found = all.find(layer, row);
    return found ? found->writes : 0;
}

void countRowWrite(std::string_view layer, int row) {
    Counts& all = counts();
    std::lock_guard guard(all.lock);
    if (Count* found = all.find(layer, row))
        ++found->writes;
    else
        all.rows.push_back({std::string(layer), row, 1});
}

} // namespace Graphics::Terrain
