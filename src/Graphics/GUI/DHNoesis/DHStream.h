#pragma once

#include "Platform/Xaml/Providers.h"

#include <filesystem>
#include <fstream>

namespace Graphics::GUI::DHNoesis {

// A read-only file stream for the UI kit.
class DHStream : public Xaml::Stream {
public:
    explicit DHStream(const std::filesystem::path& path);
    // The stream, or nothing when the file does not open.
    static Xaml::Ptr<DHStream> open(const std::filesystem::path& path);

    void SetPosition(uint32_t position) override;
    uint32_t GetPosition() const override;
    uint32_t GetLength() const override { return length; }
    uint32_t Read(void* buffer, uint32_t size) override;
    void Close() override { file.close(); }
    bool isOpen() const { return file.is_open(); }

private:
    mutable std::ifstream file;
    std::filesystem::path path;
    uint32_t length = 0;
};

// A path below a folder, or nothing when the relative part would leave it.
std::optional<std::filesystem::path> pathBelow(const std::filesystem::path& root, const std::string& relative);

} // namespace Graphics::GUI::DHNoesis
