// The cost of one frame (time update, tree walk and drawing: the
// presentation's Tick, then the render context's Render, finished with
// glFinish) for scenes of 1,000 and 10,000 box models under groups of ten,
// on a headless render context (Mesa llvmpipe). The reference in the same
// run draws the same boxes with bare fixed-function GL: one light, one
// matrix push and one glDrawElements from client arrays per box; the ratio
// is the engine's frame time over the bare one (`vs_bare_gl`). Both count
// the heap allocations their frames make on the drawing thread
// (`allocs_per_frame`): the bare one's are the GL driver's own.
#include "bench/AllocationCounter.h"
#include "bench/BoxScene.h"
#include "Core/Utility/Rect.h"
#include "Core/RenderContext/WGLRenderContext.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int32_t kWidth = kBoxSceneWidth;
constexpr int32_t kHeight = kBoxSceneHeight;

void UseSoftwareRendering()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
}

// The engine's boxes, grouped by ten, drawn on a headless GL context.
class Stage {
public:
    explicit Stage(int32_t boxes) : presentation_({boxes, BoxHierarchy::GroupsOfTen, 0})
    {
        UseSoftwareRendering();
        context_.Open(nullptr, kWidth, kHeight);
        const Rect whole{0, 0, kWidth, kHeight};
        context_.SetViewport(&whole);
        context_.SetWindowSize(kWidth, kHeight);
    }

    void Frame()
    {
        presentation_.Tick(context_);
        context_.Render();
        glFinish();
    }

private:
    // The presentation goes first, while the context it drew on is open.
    WGLRenderContext context_;
    BoxPresentation presentation_;
};

// A box 100 units across: 24 vertices with face normals, 36 indices.
struct BoxArrays {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<GLushort> indices;

    BoxArrays()
    {
        struct Face {
            float normal[3];
            float across[3];
            float up[3];
        };
        const Face faces[] = {
            {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
            {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
            {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        };
        for (const Face& face : faces) {
            const auto first = static_cast<GLushort>(positions.size() / 3);
            for (const auto& [s, t] : {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f}, std::pair{1.0f, 1.0f},
                                       std::pair{-1.0f, 1.0f}}) {
                for (int axis = 0; axis < 3; ++axis) {
                    positions.push_back(50.0f * (face.normal[axis] + s * face.across[axis] + t * face.up[axis]));
                    normals.push_back(face.normal[axis]);
                }
            }
            for (const GLushort corner : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<GLushort>(first + corner));
        }
    }
};

// The same boxes drawn straight through GL on a context of its own.
class BareGLStage {
public:
    explicit BareGLStage(int32_t boxes) : boxes_(boxes)
    {
        UseSoftwareRendering();
        // The render context only makes the GL context current here.
        context_.Open(nullptr, kWidth, kHeight);
        const float distance = ViewDistance(boxes);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double nearClip = 10.0;
        const double top = nearClip * std::tan(30.0 * 3.14159265358979 / 180.0);
        const double right = top * kWidth / kHeight;
        glFrustum(-right, right, -top, top, nearClip, distance * 4.0);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // Towards the light, in eye space: from behind the viewer and above.
        const GLfloat direction[] = {0.0f, 1.0f, 1.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, arrays_.positions.data());
        glNormalPointer(GL_FLOAT, 0, arrays_.normals.data());
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        eye_ = distance;
    }

    void Frame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        // Looking down at the grid from where the engine's camera stands
        // (GL's z runs the other way).
        glRotatef(45.0f, 1.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, -eye_, -eye_);
        const GLfloat colour[] = {0.8f, 0.5f, 0.2f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
        for (int32_t n = 0; n < boxes_; ++n) {
            const auto [x, y, z] = GridPlace(n, boxes_);
            glPushMatrix();
            glTranslatef(x, y, -z);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(arrays_.indices.size()), GL_UNSIGNED_SHORT,
                           arrays_.indices.data());
            glPopMatrix();
        }
        glFinish();
    }

private:
    WGLRenderContext context_;
    BoxArrays arrays_;
    int32_t boxes_;
    float eye_ = 0.0f;
};

double SecondsPerFrame(const std::function<void()>& frame, int32_t frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < frames; ++i)
        frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_BareGLFrame(benchmark::State& state)
{
    BareGLStage stage(static_cast<int32_t>(state.range(0)));
    stage.Frame();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const AllocationTally tally;
        stage.Frame();
        allocations += tally.Count();
    }
    state.counters["nodes"] = static_cast<double>(state.range(0));
    // What the GL driver allocates on the drawing thread by itself.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EngineFrame(benchmark::State& state)
{
    const auto boxes = static_cast<int32_t>(state.range(0));
    double bare = 0.0;
    {
        // The reference on its own context, before the engine's opens.
        BareGLStage reference(boxes);
        reference.Frame();
        bare = SecondsPerFrame([&] { reference.Frame(); }, 20);
    }
    Stage stage(boxes);
    // The first frames place the layers and load the buffers.
    stage.Frame();
    stage.Frame();
    double engine = 0.0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const AllocationTally tally;
        const auto start = std::chrono::steady_clock::now();
        stage.Frame();
        engine += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations += tally.Count();
    }
    state.counters["nodes"] = static_cast<double>(boxes);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vs_bare_gl"] = bare > 0.0 ? engine / static_cast<double>(state.iterations()) / bare : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

} // namespace

// Real time: llvmpipe draws on threads of its own.
BENCHMARK(BM_BareGLFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
