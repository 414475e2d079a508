#pragma once

#include "Simulation/Objects/Generators/JobFactory.h"
#include "Simulation/Objects/ObjectGenerateJob.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace Simulation::Objects::Generators {

// Turns a plant store's occupied cells into plant objects, one per cell, over
// one group. The store keeps per cell the plant, its kind, heading and height
// (level 0, Layout::Plants) and the colour (level 1); a plant of 0 is an
// empty cell. Each plant stands where its billboard does: at its candidate's
// place in the cell, on the drawn ground under it ("plants" layer,
// Layout::PlantGround). Tree and shrub jobs differ only in the store, the
// type, the colour's alpha and which way the candidate's offset goes.
class PlantGenerateJob : public ObjectGenerateJob {
public:
    struct Kind {
        const char* store; // "trees" or "shrubs"
        Type type;
        // Shrubs are drawn opaque whatever the store's alpha.
        bool keepsAlpha;
        // Shrubs stand at the mirror place of their cell's candidate.
        bool mirrored;
    };

    PlantGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                     glm::ivec2 plantChunkSize, Kind kind);
    PlantGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                     const glm::vec3& position, glm::ivec2 plantChunkSize, Kind kind);

    // The generator of a plant kind: groups of 128 x 128 at the store's
    // largest scale code, with jobs of class T.
    static std::unique_ptr<Generator> createGenerator(Registry& registry, Generator::JobFactory factory, Type type,
                                                      glm::ivec2 worldSize, std::int32_t scale);

    void prepare() override;
    Entity generateAt(const glm::vec3& position) override;
    void generateAll() override;

    // The store's chunk size in data cells.
    glm::ivec2 plantChunkSize;

protected:
    // Called first by generateAll; the tree job notes when it started.
    virtual void beforeGenerate() {}

private:
    // The origin, in world cells, of the store chunk that holds the group.
    glm::ivec2 storeChunkOrigin() const;

    Kind kind;
};

// A plant job bound to its kind, with the constructors its generator's
// factory calls and the generator itself.
template <class Derived, const PlantGenerateJob::Kind& jobKind>
class PlantKindJob : public PlantGenerateJob {
public:
    PlantKindJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                 glm::ivec2 plantChunkSize)
        : PlantGenerateJob(generator, registry, key, groupSize, plantChunkSize, jobKind) {}
    PlantKindJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                 const glm::vec3& position, glm::ivec2 plantChunkSize)
        : PlantGenerateJob(generator, registry, key, groupSize, position, plantChunkSize, jobKind) {}

    // scale: the largest scale code of the kind's store; plantChunkSize: its chunk size.
    static std::unique_ptr<Generator> createGenerator(Registry& registry, glm::ivec2 worldSize, std::int32_t scale,
                                                      glm::ivec2 plantChunkSize) {
        return PlantGenerateJob::createGenerator(registry, jobFactory<Derived>(plantChunkSize), jobKind.type, worldSize,
                                                 scale);
    }
};

} // namespace Simulation::Objects::Generators
