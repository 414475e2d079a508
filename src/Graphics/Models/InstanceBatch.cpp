/*
 * Draws many copies of one model with a single instanced call. Callers take an id from add and
 * change that instance through setters, which write either to its Slot or straight into its
 * InstanceRecord. Nothing reaches the graphics card until draw rebuilds the matrices from the
 * slots, uploads the whole record array and issues the call. The sets `free` and `used` share out
 * the ids below the capacity, each id being in one of them. The shader setup in drawWith is
 * separate from the draw call it is handed, so other ways of issuing can reuse it.
 */
#include "Graphics/Models/InstanceBatch.h"

#include "Graphics/DrawCoordinator.h"
#include "Graphics/Lighting.h"
#include "Graphics/Models/InstancedDrawing.h"
#include "Graphics/Shaders/Manager.h"
#include "Util/Assert.h"
#include "Util/Time.h"

#include "Graphics/Terrain/NoiseTextures.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <cstring>

namespace Graphics::Models {

namespace {

using Kit::geom::Attrib;

constexpr int noiseUnit = 3;
constexpr uint8_t displayUnit = 0;
constexpr uint32_t framesPerSecond = 25;
constexpr const char* missingId = "Do not have instance with that id";

// The attributes of InstanceRecord, in order, with the names the instanced shaders give them.
struct RecordAttribute {
    Attrib semantic;
    uint8_t dims;
    size_t offset;
    const char* name;
};
// A vertex attribute holds at most four components, so the matrix takes four attributes, one per
// 16-byte column.
const RecordAttribute recordAttributes[10] = {
    {Attrib::CUSTOM_0, 4, offsetof(InstanceRecord, matrixColumns), "instanceMatrix1"},
    {Attrib::CUSTOM_1, 4, offsetof(InstanceRecord, matrixColumns) + 16, "instanceMatrix2"},
    {Attrib::CUSTOM_2, 4, offsetof(InstanceRecord, matrixColumns) + 32, "instanceMatrix3"},
    {Attrib::CUSTOM_3, 4, offsetof(InstanceRecord, matrixColumns) + 48, "instanceMatrix4"},
    {Attrib::CUSTOM_4, 4, offsetof(InstanceRecord, animationFrames1), "animationFrames1"},
    {Attrib::CUSTOM_5, 4, offsetof(InstanceRecord, animationFrames2), "animationFrames2"},
    {Attrib::CUSTOM_6, 4, offsetof(InstanceRecord, customAttributes), "customAttributes"},
    {Attrib::CUSTOM_7, 1, offsetof(InstanceRecord, highlight), "highlight"},
    {Attrib::CUSTOM_8, 2, offsetof(InstanceRecord, drawCoordinates), "drawCoordinates"},
    {Attrib::CUSTOM_9, 3, offsetof(InstanceRecord, worldOffset), "worldOffset"},
};

// A quarter turn past the vertical leaves no horizontal direction: the instance keeps its own way then.
glm::quat facingCamera(const glm::quat& cameraOrientation) {
    // Forward is -Z before rotation. Dropping y leaves only the heading, so a billboard turns with
    // the camera but stays upright when the camera looks up or down.
    glm::vec3 forward = cameraOrientation * glm::vec3(0, 0, -1);
    forward.y = 0;
    if (glm::length(forward) < 1e-6f)
        return glm::quat(1, 0, 0, 0);
    return glm::rotation(glm::vec3(0, 0, -1), glm::normalize(forward));
}

} // namespace

Kit::gl::GlslProgRef InstanceBatch::defaultProgram(const ModelAnimationSet& animations) {
    auto& shaders = Shaders::Manager::instance();
    if (animations.animated)
        return shaders.getProgram("models/instanced_animations.vert", "models/instanced_animations.frag");
    return shaders.getProgram("models/instanced.vert", "models/instanced.frag");
}

Kit::gl::BatchRef instancedBatch(const DrawableModel& model, const Kit::gl::GlslProgRef& program,
                                 const Kit::gl::VboRef& instanceBuffer) {
    Kit::geom::BufferLayout layout;
    Kit::gl::AttribMapping mapping;
    for (const auto& attribute : recordAttributes) {
        // The attributes are interleaved, so the stride is the whole record. The final 1 is the
        // instance divisor: values advance once per instance instead of once per vertex.
        layout.append(attribute.semantic, attribute.dims, sizeof(InstanceRecord), attribute.offset, 1);
        mapping[attribute.semantic] = attribute.name;
    }
    // A mesh of our own over the model's vertex and index buffers: appending
    // the instance buffer to the model's shared mesh would keep every batch's
    // buffer alive for as long as any copy of the model lives.
    const auto& shared = *model.mesh;
    auto mesh = Kit::gl::VboMesh::create(shared.getNumVertices(), shared.getPrimitive(),
                                         shared.getVertexArrayLayoutVbos(), shared.getNumIndices(),
                                         shared.getIndexDataType(), shared.getIndexVbo());
    mesh->appendVbo(layout, instanceBuffer);
    return Kit::gl::Batch::create(mesh, program, mapping);
}

InstanceBatch::InstanceBatch(const DrawableModel& model, uint32_t capacity, Kit::gl::GlslProgRef program)
    : texture(model.texture),
      emissiveTexture(model.emissiveTexture),
      ambientOcclusion(model.ambientOcclusion),
      program(std::move(program)),
      gpuRecords(capacity),
      slots(capacity),
      capacity(capacity),
      animations(model.animations) {
    // Besides clearing the records, this puts all ids into `free`, so add can hand them out.
    for (uint32_t i = 0; i < capacity; ++i)
        reset(i);
    // The parameter of the same name has been moved from, hence `this->`. The program must be
    // settled before the batch below is built with it.
    if (!this->program)
        this->program = defaultProgram(animations);

    instanceBuffer = Kit::gl::Vbo::create(GL_ARRAY_BUFFER, gpuRecords.size() * sizeof(InstanceRecord),
                                          gpuRecords.data(), GL_DYNAMIC_DRAW);
    batch = instancedBatch(model, this->program, instanceBuffer);
}

InstanceBatch::~InstanceBatch() = default;

// Checks the range only, not whether the id is in use. Values written to a free id do not carry
// over, because add resets the slot first.
bool InstanceBatch::known(uint32_t id) const {
    DH_ASSERT(id < capacity, missingId);
    return id < capacity;
}

// Zeroing the record matters because draw issues all slots, used or not: a zero matrix leaves a
// free slot with triangles that have no area.
void InstanceBatch::reset(uint32_t id) {
    slots[id] = Slot();
    std::memset(&gpuRecords[id], 0, sizeof(InstanceRecord));
    free.insert(id);
}

std::optional<uint32_t> InstanceBatch::add(std::unique_ptr<InstanceInfo> info) {
    if (free.empty())
        return std::nullopt;
    const uint32_t id = *free.begin();
    reset(id);
    // Must come after reset, which puts the id back into `free`; the other way round the id would
    // be in both sets and could be handed out twice.
    free.erase(id);
    used.insert(id);
    DH_ASSERT(info != nullptr, "Null instance info");
    slots[id].info = std::move(info);
    return id;
}

// Afterwards the id may be given to a new instance, so callers must not hold on to it. An id that
// is not in use leaves both sets as they were.
void InstanceBatch::remove(uint32_t id) {
    const bool present = used.erase(id) > 0;
    DH_ASSERT(present, "InstanceBatch does not have instanceId that is being removed from it");
    if (present)
        reset(id);
}

// The whole-number chunk offset is kept apart from the position until updateMatrices has made it
// relative to the camera's offset.
void InstanceBatch::setPosition(uint32_t id, glm::vec3 position, glm::ivec3 chunkOffset) {
    if (!known(id))
        return;
    slots[id].position = position;
    slots[id].chunkOffset = chunkOffset;
}

void InstanceBatch::setRotation(uint32_t id, glm::quat rotation) {
    if (known(id))
        slots[id].rotation = rotation;
}

void InstanceBatch::setScale(uint32_t id, float scale) {
    if (known(id))
        slots[id].scale = scale;
}

// Any slot other than 0 means the second set of frames; the callers have already limited it to 0
// or 1.
glm::vec4& InstanceBatch::frames(uint32_t id, uint32_t slot) {
    return slot == 0 ? gpuRecords[id].animationFrames1 : gpuRecords[id].animationFrames2;
}

void InstanceBatch::setAnimation(uint32_t id, uint32_t animation, uint32_t slot) {
    if (!animations.animated || !known(id) || slot > 1 || animation >= animations.entries.size())
        return;
    // Choosing the running animation again must not throw it back to its first frame.
    if (slots[id].currentAnimation[slot] == animation)
        return;
    slots[id].currentAnimation[slot] = animation;
    const auto first = float(animations.entries[animation].firstFrame);
    // This replaces w as well, which is the weight setAnimationBlend writes, so a blend has to be
    // set after the animation is chosen.
    frames(id, slot) = glm::vec4(first, first + 1.0f, 0.0f, 0.0f);
}

void InstanceBatch::setAnimationTime(uint32_t id, float seconds, uint32_t slot) {
    if (!animations.animated || !known(id) || slot > 1)
        return;
    const uint32_t animation = slots[id].currentAnimation[slot];
    if (animation >= animations.entries.size())
        return;
    const AnimationEntry& entry = animations.entries[animation];
    glm::vec4& values = frames(id, slot);
    const auto first = float(entry.firstFrame);
    // One frame (or none) has no step to loop over: it holds still on its first frame.
    if (entry.frameCount < 2) {
        // Only x, y and z are renewed; w keeps the blend weight.
        values = glm::vec4(first, first, 0.0f, values.w);
        return;
    }
    // x and y are the current and the next frame, z the fraction between them. With firstFrame 10,
    // frameCount 5 and 0.5 seconds, u is 12.5 and steps is 4, giving x = 0.5 + 10 = 10.5, y = 1.5
    // + 10 = 11.5 and z = 0.5. The loop wraps after frameCount - 1 steps, so at u = 4 it is back
    // on frame 10. Seconds should not be negative, as fmod keeps the sign and would land before
    // the first frame.
    const float u = float(framesPerSecond) * seconds;
    const auto steps = float(entry.frameCount - 1);
    values.x = std::fmod(u, steps) + first;
    values.y = std::fmod(u + 1.0f, steps) + first;
    values.z = u - std::floor(u);
}

void InstanceBatch::setAnimationBlend(uint32_t id, float weight) {
    if (!known(id))
        return;
    // The two weights add up to one: 0.25 for the first animation leaves 0.75 for the second.
    gpuRecords[id].animationFrames1.w = weight;
    gpuRecords[id].animationFrames2.w = 1.0f - weight;
}

// Reports the first slot only, and gives 0 for an id out of range without asserting.
uint32_t InstanceBatch::getAnimation(uint32_t id) const { return id < capacity ? slots[id].currentAnimation[0] : 0; }

void InstanceBatch::setAnimationTimeAll(float seconds) {
    for (uint32_t id : used)
        setAnimationTime(id, seconds, 0);
}

void InstanceBatch::setAnimationBlendAll(float weight) {
    for (uint32_t id : used)
        setAnimationBlend(id, weight);
}

void InstanceBatch::setCustomAttributes(uint32_t id, glm::vec4 values) {
    if (known(id))
        gpuRecords[id].customAttributes = values;
}

void InstanceBatch::setDrawCoordinates(uint32_t id, glm::ivec2 coordinates) {
    if (!known(id))
        return;
    // The bits of the two integers are copied as they are, with no conversion to float.
    std::memcpy(gpuRecords[id].drawCoordinates, &coordinates, sizeof(gpuRecords[id].drawCoordinates));
}

void InstanceBatch::setHighlight(uint32_t id, bool highlighted) {
    if (known(id))
        gpuRecords[id].highlight = highlighted ? 1.0f : 0.0f;
}

void InstanceBatch::updateMatrices(const Lighting& lighting) {
    const glm::ivec3 g = lighting.cameraGlobalOffset;
    // All billboards share one rotation, worked out once per update; their own rotations are
    // ignored while `billboard` is set.
    const glm::quat facing = billboard ? facingCamera(lighting.camera.getOrientation()) : glm::quat();
    for (uint32_t id : used) {
        const Slot& slot = slots[id];
        InstanceRecord& record = gpuRecords[id];
        std::memcpy(record.worldOffset, &g, sizeof(record.worldOffset));
        const glm::quat rotation = billboard ? facing : slot.rotation;
        // Subtracting as integers first keeps precision far from the origin: chunk offset 1000002
        // with a camera offset of 1000000 gives exactly 2 before the fractional position is added
        // as a float.
        const glm::vec3 translation = glm::vec3(slot.chunkOffset - g) + slot.position;
        // Read from right to left: scale, then rotate about the instance's own origin, then move
        // into place.
        const glm::mat4 matrix = glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation) *
                                 glm::scale(glm::mat4(1.0f), glm::vec3(slot.scale));
        for (int c = 0; c < 4; ++c)
            record.matrixColumns[c] = matrix[c];
    }
}

// The matrices are those of the last updateMatrices call, so that has to run first for current
// positions.
void InstanceBatch::appendUsedRecords(std::vector<InstanceRecord>& records) const {
    for (uint32_t id : used)
        records.push_back(gpuRecords[id]);
}

void InstanceBatch::draw(const Util::Time& time, const Lighting& lighting) {
    drawWith(time, lighting, [&] {
        updateMatrices(lighting);
        instanceBuffer->bufferData(gpuRecords.size() * sizeof(InstanceRecord), gpuRecords.data(), GL_DYNAMIC_DRAW);
        // The count is the capacity, not the number of used ids, because used records may have
        // gaps between them.
        batch->drawInstanced(int32_t(capacity));
    });
}

void InstanceBatch::drawWith(const Util::Time& time, const Lighting& lighting, const std::function<void()>& issue) {
    lighting.setUniforms(program);
    program->uniform("displayTexture", int(displayUnit));
    if (texture)
        texture->bind(displayUnit);
    Terrain::bindNoiseTexture(*program, noiseUnit);
    program->uniform("secondsElapsed", float(time.milliseconds / 1000.0));
    GLint cullFace = GL_BACK;
    // Asks which face is being culled at present, so that the scope below switches culling on
    // without changing the side.
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    Kit::gl::ScopedFaceCulling culling(true, GLenum(cullFace));

    // Animated models need unit 1 for the bone matrices, which moves the emissive texture to unit
    // 2. Unit 0 holds the display texture and unit 3 the noise in both cases.
    const uint8_t emissiveUnit = animations.animated ? 2 : 1;
    program->uniform("emissiveTexture", int(emissiveUnit));
    if (emissiveTexture)
        emissiveTexture->bind(emissiveUnit);
    if (animations.animated)
        drawAnimated();
    else
        drawStatic();

    // Runs once the uniforms and textures are in place; the emissive texture must stay bound until
    // it returns.
    issue();
    if (emissiveTexture)
        emissiveTexture->unbind(emissiveUnit);
}

void InstanceBatch::drawAnimated() {
    // This is the texture unit, and it has to agree with the bind call below.
    program->uniform("animations", 1);
    if (animations.texture) {
        animations.texture->bind(1);
        program->uniform("animationTextureSize", animations.texture->getWidth());
    }
    program->uniform("bonesCount", int(animations.boneCount));
}

void InstanceBatch::drawStatic() {
    const auto& settings = instancedDrawingSettings();
    // Needs both a coordinator and the setting; the uniform is sent either way, so a value from an
    // earlier draw with this program cannot linger.
    const bool coordinated = drawCoordinator && settings.useDrawCoordinator;
    program->uniform("usingDrawCoordinator", coordinated);
    if (coordinated) {
        program->uniform("drawCoordinatorOffset", drawCoordinator->getMinimum());
        const auto image = drawCoordinator->getTexture();
        // Image units are numbered separately from texture units, so this 2 does not collide with
        // a texture bound to unit 2.
        glBindImageTexture(2, image->getId(), 0, GL_TRUE, 0, GL_WRITE_ONLY, GLenum(image->getInternalFormat()));
    }
    program->uniform("COLOUR_RANDOM_VARIATION", settings.leafColourVariation);
    if (ambientOcclusion && settings.ambientOcclusionEnabled) {
        program->uniform("ambientOcclusionEnabled", true);
        program->uniform("AMBIENT_OCCLUSION_AMOUNT", settings.ambientOcclusionAmount);
        ambientOcclusion->bind(program, "ambientOcclusionTexture");
    } else {
        // The sampler gets its own unit even when the effect is off. Left unset it would point at
        // unit 0 along with displayTexture, and OpenGL rejects a draw in which samplers of
        // different types share a unit.
        program->uniform("ambientOcclusionTexture", int(Textures::TextureReference::unit));
        program->uniform("ambientOcclusionEnabled", false);
    }
}

} // namespace Graphics::Models
