// bench-link: durnholt_graphics
// Frames per second of 4096 cubes drawn through dynamic batches of 256 (every
// frame recomputes and uploads each batch's records) against the same
// matrices uploaded once and drawn by a minimal instanced program in one call.
// The goal: the batches reach at least half the reference's frame rate.
#include "Graphics/Lighting.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Graphics/Models/Manager.h"

#include "Support/TempFolder.h"

#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Time.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <iostream>
#include <map>

#include "RatioReporter.h"

namespace {

using namespace Graphics::Models;

constexpr int side = 64;  // 64 x 64 cubes, one a unit apart
constexpr int batchSize = 256;

// Row by row from the index: the remainder picks the column and integer division the row, so i =
// 65 gives column 1, row 1 and the point (1.5, 0, 1.5). Both benchmarks place their cubes through
// this, which keeps their pictures comparable.
glm::vec3 place(int i) { return {float(i % side) + 0.5f, 0.0f, float(i / side) + 0.5f}; }

// Four pixels a unit, looking down on the whole field.
struct Scene {
    Kit::gl::FboRef framebuffer = Kit::gl::Fbo::create(side * 4, side * 4);
    // Spans 64 units each way about its centre, matching the 256-pixel target. The eye stands 50
    // above the field, inside the near and far limits of 1 and 100.
    Kit::CameraOrtho camera{-side / 2.0f, side / 2.0f, -side / 2.0f, side / 2.0f, 1.0f, 100.0f};

    Scene() {
        // The view runs straight down the y axis, so y cannot serve as the up direction: it would
        // be parallel to the view and leave the camera's sideways axis undefined. Negative z is
        // used instead.
        camera.lookAt(glm::vec3(side / 2.0f, 50.0f, side / 2.0f), glm::vec3(side / 2.0f, 0.0f, side / 2.0f),
                      glm::vec3(0, 0, -1));
    }
    // Both benchmarks draw through this, so target, camera, depth state and clearing cost them the
    // same and only `draw` differs.
    template <typename Draw>
    void frame(Draw&& draw) {
        Kit::gl::ScopedFramebuffer bound(framebuffer);
        Kit::gl::ScopedViewport viewport(framebuffer->getWidth(), framebuffer->getHeight());
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setMatrices(camera);
        Kit::gl::ScopedDepth depth(true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        // Waits until the GPU has finished; without it the loop could time little more than the
        // issuing of commands.
        glFinish();
    }
};

// The 4096 cubes are added and placed before the timed loop, so an iteration measures drawing
// alone: 4096 / 256 makes 16 batches' worth of records.
void dynamicBatches(benchmark::State& state) {
    Scene scene;
    Graphics::Lighting lighting;
    InstanceDynamicBatch dynamic("cube_new", batchSize);
    // Declared after the batch, so the handles are destroyed before it.
    std::vector<InstanceHandle> handles;
    for (int i = 0; i < side * side; ++i) {
        handles.push_back(dynamic.add(std::make_unique<NullInstanceInfo>()));
        handles.back().setPosition(place(i), {0, 0, 0});
        handles.back().setScale(0.8f);
    }
    const Util::Time time = Util::Time::fromSeconds(1);
    for (auto _ : state)
        scene.frame([&] { dynamic.draw(time, lighting); });
    // A rate counter divides by the measured time: 500 iterations in 2 seconds report 250.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

const char* minimalVertex = R"(#version 450
uniform mat4 kitModelViewProjection;
in vec3 kitPosition;
in vec3 kitNormal;
in mat4 instanceMatrix;
out vec3 normal;
void main() {
    normal = kitNormal;
    gl_Position = kitModelViewProjection * instanceMatrix * vec4(kitPosition, 1.0);
}
)";
// Maps each normal component from -1..1 to 0..1 as a colour, with no lighting or textures: (0, 1,
// 0) becomes (0.5, 1, 0.5).
const char* minimalFragment = R"(#version 450
in vec3 normal;
out vec4 colour;
void main() { colour = vec4(normal * 0.5 + 0.5, 1.0); }
)";

void matricesUploadedOnce(benchmark::State& state) {
    Scene scene;
    const DrawableModel model = Manager::instance().getModel("cube_new");
    std::vector<glm::mat4> matrices;
    // Scaling applies first, about the cube's own origin, then the move. The other order would
    // shrink the positions too, taking 63.5 to 50.8.
    for (int i = 0; i < side * side; ++i)
        matrices.push_back(glm::scale(glm::translate(glm::mat4(1.0f), place(i)), glm::vec3(0.8f)));
    auto buffer = Kit::gl::Vbo::create(GL_ARRAY_BUFFER, matrices.size() * sizeof(glm::mat4), matrices.data());
    const auto& shared = *model.mesh;
    // A mesh of this benchmark's own over the model's vertex and index buffers, so the matrices
    // are appended here and not to the mesh the manager handed out.
    auto mesh = Kit::gl::VboMesh::create(shared.getNumVertices(), shared.getPrimitive(),
                                         shared.getVertexArrayLayoutVbos(), shared.getNumIndices(),
                                         shared.getIndexDataType(), shared.getIndexVbo());
    // Sixteen floats a matrix, with a divisor of 1 so that it advances once a cube rather than
    // once a vertex.
    mesh->appendVbo(Kit::geom::BufferLayout().append(Kit::geom::Attrib::CUSTOM_0, 16, 0, 0, 1), buffer);
    auto program = Kit::gl::GlslProg::create(minimalVertex, minimalFragment);
    auto batch = Kit::gl::Batch::create(mesh, program, {{Kit::geom::Attrib::CUSTOM_0, "instanceMatrix"}});
    for (auto _ : state)
        scene.frame([&] { batch->drawInstanced(side * side); });
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall-clock time, because processor time would miss what is spent waiting in glFinish.
BENCHMARK(matricesUploadedOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(dynamicBatches)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // The model manager keeps its converted cube in a user folder of the run's own.
    TempFolder home;
    // Must come before the first benchmark asks the manager for a model, or the converted cube
    // would go to the user's real folder.
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    Kit::HeadlessContext context;
    context.makeCurrent();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double batches = RatioReporter::timeOf(reporter.seconds, "dynamicBatches");
    const double reference = RatioReporter::timeOf(reporter.seconds, "matricesUploadedOnce");
    // Frame rate is the inverse of time, so the times divide the other way round: 4 ms for the
    // reference over 8 ms for the batches gives 0.5. A filter on the command line can leave either
    // one out, and then no ratio is printed.
    if (batches > 0 && reference > 0)
        std::cout << "dynamic batches fps / reference fps: " << reference / batches << " (goal >= 0.5)\n";
    benchmark::Shutdown();
    return 0;
}
