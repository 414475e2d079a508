/*
 * Reads files for the UI kit through an ifstream whose failure bits are cleared again after reads,
 * and confines relative paths to a folder. Callers that need to know whether a file exists use
 * open, since a stream built directly on a missing file just reports zero length and reads
 * nothing.
 */
#include "Graphics/GUI/DHNoesis/DHStream.h"

namespace Graphics::GUI::DHNoesis {

// Opening at the end lets tellg give the size; the position is then set back to the start.
DHStream::DHStream(const std::filesystem::path& path) : file(path, std::ios::binary | std::ios::ate), path(path) {
    if (file.is_open()) {
        length = static_cast<uint32_t>(static_cast<uint64_t>(file.tellg()));
        file.seekg(0);
    }
}

Xaml::Ptr<DHStream> DHStream::open(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload returns false instead of throwing, and the check also turns away
    // directories.
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    auto stream = Xaml::MakePtr<DHStream>(path);
    return stream->isOpen() ? stream : nullptr;
}

void DHStream::SetPosition(uint32_t position) {
    if (file.is_open()) {
        file.clear();
        file.seekg(position);
    }
}

uint32_t DHStream::GetPosition() const {
    if (!file.is_open())
        return 0;
    const auto at = file.tellg();
    return at < 0 ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(at));
}

uint32_t DHStream::Read(void* buffer, uint32_t size) {
    if (!file.is_open() || !buffer || size == 0)
        return 0;
    file.read(static_cast<char*>(buffer), size);
    const auto count = static_cast<uint32_t>(file.gcount());
    // A read past the end sets the fail bit, after which tellg gives -1 and GetPosition would
    // answer 0. With 100 bytes, two reads of 64 return 64 and 36.
    file.clear();
    return count;
}

std::optional<std::filesystem::path> pathBelow(const std::filesystem::path& root, const std::string& relative) {
    const std::filesystem::path part(relative);
    if (relative.empty() || part.is_absolute() || part.has_root_name())
        return std::nullopt;
    // Works on the path text alone: below "ui", "a/../b.xaml" becomes "ui/b.xaml", while "../x"
    // becomes "x", which is "../x" relative to the root and is refused.
    const auto joined = (root / part).lexically_normal();
    const auto inside = joined.lexically_relative(root.lexically_normal());
    if (inside.empty() || *inside.begin() == "..")
        return std::nullopt;
    return joined;
}

} // namespace Graphics::GUI::DHNoesis
