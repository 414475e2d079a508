/*
 * Pairs a title with a file path and gives page bindings the title alone, as "Text"; the path is
 * for C++ callers.
 */
#include "Games/Components/Sandbox/WorldEntry.h"

namespace Games::Components::Sandbox {

WorldEntry::WorldEntry(std::string title, std::filesystem::path path) : title(std::move(title)), path(std::move(path)) {
    Xaml::Reflection::RegisterType<WorldEntry>("SandboxWorldEntry", [](Xaml::TypeClassBuilder<WorldEntry>& builder) {
        builder.AddProperty("Text", &WorldEntry::getText);
    });
}

} // namespace Games::Components::Sandbox
