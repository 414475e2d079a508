#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Util::Serialisation::NBT {

// Lists of unnamed elements, in the order given.
std::unique_ptr<TagList> fromStrings(const std::vector<std::string>& texts, const std::string& name);
std::unique_ptr<TagList> fromStringSet(const std::set<std::string>& texts, const std::string& name);
std::unique_ptr<TagList> fromIntSet(const std::set<int>& values, const std::string& name);
std::vector<std::string> toStrings(const TagList& list);
std::set<std::string> toStringSet(const TagList& list);
std::set<int> toIntSet(const TagList& list);

// Vectors as lists of named components; read back by position, since list
// elements carry no names on the wire.
std::unique_ptr<TagList> fromIvec2(const glm::ivec2& value, const std::string& name);
std::unique_ptr<TagList> fromIvec3(const glm::ivec3& value, const std::string& name);
std::unique_ptr<TagList> fromVec2(const glm::vec2& value, const std::string& name);
std::unique_ptr<TagList> fromVec3(const glm::vec3& value, const std::string& name);
std::unique_ptr<TagList> fromVec4(const glm::vec4& value, const std::string& name);
glm::ivec2 toIvec2(const TagList& list);
glm::ivec3 toIvec3(const TagList& list);
glm::vec2 toVec2(const TagList& list);
glm::vec3 toVec3(const TagList& list);
glm::vec4 toVec4(const TagList& list);

} // namespace Util::Serialisation::NBT
