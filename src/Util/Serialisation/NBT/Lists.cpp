/*
 * Converts strings, integer sets and glm vectors to NBT lists and back. Texts and vectors go
 * through shared templates, and each element becomes a tag of its own. The way back goes through
 * cast, so an element of another kind throws ParseError and no partial result is returned. Readers
 * look at the children only, not at the list's declared element type.
 */
#include "Util/Serialisation/NBT/Lists.h"

#include "Util/Serialisation/NBT/Cast.h"

namespace Util::Serialisation::NBT {

namespace {

// Needs only a size and iteration from the container, so a set comes out in its sorted order. The
// element type is text even when there are no texts.
template <typename Texts>
std::unique_ptr<TagList> fromTexts(const Texts& texts, const std::string& name) {
    std::vector<TagPtr> children;
    children.reserve(texts.size());
    for (const auto& text : texts)
        children.push_back(std::make_unique<TagString>("", text));
    return std::make_unique<TagList>(std::move(children), name, TagStringId);
}

// TagT and elementTypeId must stand for the same type, since a list writes the id once and then
// bare payloads. There are four names, so a vector may have at most four components.
template <typename TagT, typename Vector>
std::unique_ptr<TagList> fromVector(const Vector& value, const std::string& name, uint8_t elementTypeId) {
    static const char* const names[] = {"x", "y", "z", "w"};
    std::vector<TagPtr> children;
    for (int i = 0; i < Vector::length(); ++i)
        children.push_back(std::make_unique<TagT>(names[i], value[i]));
    return std::make_unique<TagList>(std::move(children), name, elementTypeId);
}

// The count is checked before indexing, so a vec3 refuses a list of two or four children with the
// caller's message. Child 0 becomes x, child 1 becomes y, whatever their names are.
template <typename TagT, typename Vector>
Vector toVector(const TagList& list, const char* wrongCount) {
    if (list.children.size() != size_t(Vector::length()))
        throw ParseError(wrongCount);
    Vector result;
    for (int i = 0; i < Vector::length(); ++i)
        result[i] = cast<TagT>(*list.children[size_t(i)]).value;
    return result;
}

} // namespace

std::unique_ptr<TagList> fromStrings(const std::vector<std::string>& texts, const std::string& name) {
    return fromTexts(texts, name);
}

std::unique_ptr<TagList> fromStringSet(const std::set<std::string>& texts, const std::string& name) {
    return fromTexts(texts, name);
}

std::unique_ptr<TagList> fromIntSet(const std::set<int>& values, const std::string& name) {
    std::vector<TagPtr> children;
    for (int value : values)
        children.push_back(std::make_unique<TagInt>("", value));
    return std::make_unique<TagList>(std::move(children), name, TagIntId);
}

// Keeps order and duplicates; an empty list gives an empty vector.
std::vector<std::string> toStrings(const TagList& list) {
    std::vector<std::string> texts;
    for (const auto& child : list.children)
        texts.push_back(cast<TagString>(*child).value);
    return texts;
}

// Equal texts collapse into one, and the order of the list is lost.
std::set<std::string> toStringSet(const TagList& list) {
    const auto texts = toStrings(list);
    return std::set<std::string>(texts.begin(), texts.end());
}

// Repeated numbers collapse: 3, 1, 3 gives 1, 3.
std::set<int> toIntSet(const TagList& list) {
    std::set<int> values;
    for (const auto& child : list.children)
        values.insert(cast<TagInt>(*child).value);
    return values;
}

std::unique_ptr<TagList> fromIvec2(const glm::ivec2& value, const std::string& name) {
    return fromVector<TagInt>(value, name, TagIntId);
}
std::unique_ptr<TagList> fromIvec3(const glm::ivec3& value, const std::string& name) {
    return fromVector<TagInt>(value, name, TagIntId);
}
std::unique_ptr<TagList> fromVec2(const glm::vec2& value, const std::string& name) {
    return fromVector<TagFloat>(value, name, TagFloatId);
}
std::unique_ptr<TagList> fromVec3(const glm::vec3& value, const std::string& name) {
    return fromVector<TagFloat>(value, name, TagFloatId);
}
std::unique_ptr<TagList> fromVec4(const glm::vec4& value, const std::string& name) {
    return fromVector<TagFloat>(value, name, TagFloatId);
}

glm::ivec2 toIvec2(const TagList& list) { return toVector<TagInt, glm::ivec2>(list, "ivec2 does not have two children"); }
glm::ivec3 toIvec3(const TagList& list) { return toVector<TagInt, glm::ivec3>(list, "ivec3 does not have three children"); }
glm::vec2 toVec2(const TagList& list) { return toVector<TagFloat, glm::vec2>(list, "vec2 does not have two children"); }
glm::vec3 toVec3(const TagList& list) { return toVector<TagFloat, glm::vec3>(list, "vec3 does not have three children"); }
glm::vec4 toVec4(const TagList& list) { return toVector<TagFloat, glm::vec4>(list, "vec4 does not have four children"); }

} // namespace Util::Serialisation::NBT
