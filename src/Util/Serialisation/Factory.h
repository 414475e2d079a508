#pragma once

#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Util::Serialisation {

// Base of a serialisable base type whose objects are stored as compounds
// that name their own class in a "typeName" string, so a reader can make the
// right derived object back without knowing which one it holds.
template <typename Base>
class Factory {
public:
    using Creator = std::function<std::unique_ptr<Base>(NBT::TagCompound&)>;
    using Registry = std::map<std::string, Creator>;

    // One registry per base type, filled by FactoryDefinition objects during
    // static initialisation; a function-local static so their order does not
    // matter.
    static Registry& registry() {
        static Registry creators;
        return creators;
    }

    static std::unique_ptr<Base> create(NBT::TagCompound& compound) {
        NBT::Tag* typeTag = find(compound);
        if (!typeTag)
            throw Exception(
                "typeName tag not found- polymorphic serialised type should define a tag called typeName");
        const std::string& typeName = NBT::cast<NBT::TagString>(*typeTag).value;
        const auto found = registry().find(typeName);
        if (found == registry().end())
            throw Exception(fmt::format("factory for {} not found", typeName));
        return found->second(compound);
    }

    // Names the compound's class, replacing a name already there, so a
    // derived class's serialise can call its base's and then rename.
    static void setTypeName(NBT::TagCompound& compound, const std::string& typeName) {
        if (NBT::Tag* existing = find(compound)) {
            NBT::cast<NBT::TagString>(*existing).value = typeName;
            return;
        }
        compound.children.push_back(std::make_unique<NBT::TagString>("typeName", typeName));
    }

private:
    static NBT::Tag* find(NBT::TagCompound& compound) {
        for (auto& child : compound.children)
            if (child && child->name == "typeName")
                return child.get();
        return nullptr;
    }
};

// A static object of this registers Derived under its name in Base's
// registry; a second registration of a name replaces the first.
template <typename Base, typename Derived>
class FactoryDefinition {
public:
    explicit FactoryDefinition(const char* typeName) {
        Factory<Base>::registry()[typeName] = [](NBT::TagCompound& compound) -> std::unique_ptr<Base> {
            return std::make_unique<Derived>(compound);
        };
    }
};

} // namespace Util::Serialisation
