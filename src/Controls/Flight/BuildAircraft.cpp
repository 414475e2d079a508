#include "Controls/Flight/BuildAircraft.h"

#include "Controls/Flight/Polars.h"
#include "Controls/Flight/SimpleEngine.h"

#include <array>
#include <numeric>

namespace phi {
namespace {

struct MassElement {
    glm::vec3 size;
    // Body frame.
    glm::vec3 position;
    glm::vec3 inertia{0.0f};
    // The body origin serves as the centre of gravity.
    glm::vec3 offset{0.0f};
    float mass = 0.0f;
};

using MassElements = std::array<MassElement, 5>;

// The right wing's element is wider than the left's (8.085, the wing's area,
// against 5.5, its span); the aircraft's trim and roll feel come from it.
MassElements massElements() {
    MassElements elements = {{
        {{1.47f, 0.1f, 5.5f}, {-0.2f, 0.5f, -2.7f}},
        {{1.47f, 0.1f, 8.085f}, {-0.2f, 0.5f, 2.7f}},
        {{1.675f, 0.1f, 2.0f}, {-4.6f, -0.1f, 0.0f}},
        {{1.0f, 2.04f, 0.1f}, {-4.6f, 0.0f, 0.0f}},
        {{8.0f, 2.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    }};
    auto volume = [](const MassElement& e) { return e.size.y * e.size.x * e.size.z; };
    const float total = std::accumulate(elements.begin(), elements.end(), 0.0f,
                                        [&](float sum, const MassElement& e) { return sum + volume(e); });
    for (MassElement& element : elements) {
        element.mass = volume(element) / total * 1000.0f;
        element.offset = element.position;
    }
    return elements;
}

// Point masses plus their own (here zero) inertias.
glm::mat3 inertiaTensor(const MassElements& elements) {
    float ixx = 0, iyy = 0, izz = 0, ixy = 0, ixz = 0, iyz = 0;
    for (const MassElement& e : elements) {
        const glm::vec3 p = e.offset;
        ixx += e.inertia.x + e.mass * (p.y * p.y + p.z * p.z);
        iyy += e.inertia.y + e.mass * (p.x * p.x + p.z * p.z);
        izz += e.inertia.z + e.mass * (p.x * p.x + p.y * p.y);
        ixy += e.mass * p.x * p.y;
        ixz += e.mass * p.x * p.z;
        iyz += e.mass * p.y * p.z;
    }
    return glm::mat3(ixx, -ixy, -ixz, -ixy, iyy, -iyz, -ixz, -iyz, izz);
}

std::vector<Wing> wings(const MassElements& elements) {
    const Airfoil* cambered = &camberedSectionPolar();
    const Airfoil* symmetric = &symmetricSectionPolar();
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    return {
        {8.085f, 5.5f, 1.47f, 3.7414966f, cambered, up, elements[0].offset, 0.1f, 1.0f},
        {8.085f, 5.5f, 1.47f, 3.7414966f, cambered, up, elements[1].offset, 0.1f, 1.0f},
        {3.35f, 2.0f, 1.675f, 1.1940299f, symmetric, up, elements[2].offset, 0.25f, 1.0f},
        {2.04f, 2.04f, 1.0f, 2.04f, symmetric, {0.0f, 0.0f, 1.0f}, elements[3].offset, 0.25f, 1.0f},
    };
}

} // namespace

std::unique_ptr<Airplane> buildAircraft() {
    static const MassElements elements = massElements();
    static const glm::mat3 tensor = inertiaTensor(elements);
    static const std::vector<Wing> wingRecords = wings(elements);
    // Shared by every aircraft: each sets the engine's throttle before it pushes.
    static SimpleEngine engine({0.0f, 0.0f, 0.0f}, 2500.0f);

    auto aircraft = std::make_unique<Airplane>(1000.0f, tensor, wingRecords, std::vector<Engine*>{&engine});
    aircraft->position = {2048.0f, 2000.0f, 2048.0f};
    aircraft->velocity = {200.0f / 3.6f, 0.0f, 0.0f};
    return aircraft;
}

} // namespace phi
