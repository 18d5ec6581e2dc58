// The cost of one frame (time update, tree walk and drawing: the
// presentation's Tick, then the render context's Render, finished with
// glFinish) for scenes of 1,000 and 10,000 box models under groups of ten,
// on a headless render context (Mesa llvmpipe), against a reference in the
// same run: the same boxes drawn with bare fixed-function GL, much as the
// engine draws them (vertices in the same interleaved layout, one light, one
// matrix push, translate and pop around one glDrawElements per box, where
// the engine loads each box's whole matrix), from GL buffer objects when
// the engine draws from them and from client arrays when it does not. It
// leaves out the engine's back-face culling, normalised normals, separate
// specular colour and scissor test, which make llvmpipe's work lighter (see
// the README), and draws one mesh where the engine has one per box. The
// two run in alternating batches of frames (bench/InterleavedRuns.h), so a
// burst of other work on the machine falls on both; the figures are medians
// over the batches, per frame. `vs_bare_gl` is the ratio of the wall-time
// medians; `vs_bare_gl_cpu` that of the drawing thread's CPU time (llvmpipe
// rasterises on threads of its own, counted in the process CPU time).
// `allocs_per_frame` counts the heap allocations the engine's frames make on
// the drawing thread; the GL driver's own are left out (the reference's,
// `bare_allocs_per_frame`, are 0 for that reason).
#include "bench/AllocationCounter.h"
#include "bench/BoxScene.h"
#include "bench/InterleavedRuns.h"
#include "Core/Render2/GLExtensionProbe.h"
#include "Core/Utility/Rect.h"
#include "Core/RenderContext/WGLRenderContext.h"
#include "Platform/GL/GLContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kWidth = kBoxSceneWidth;
constexpr int32_t kHeight = kBoxSceneHeight;
// Pairs of batches, and about how many boxes a batch draws in all.
constexpr int kBatchPairs = 15;
constexpr int32_t kBoxesPerBatch = 30000;

void UseSoftwareRendering()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
}

// The engine's boxes, grouped by ten, drawn on a headless GL context.
class Stage {
public:
    explicit Stage(int32_t boxes) : presentation_({boxes, BoxHierarchy::GroupsOfTen, 0})
    {
        context_.Open(nullptr, kWidth, kHeight);
        const Rect whole{0, 0, kWidth, kHeight};
        context_.SetViewport(&whole);
        context_.SetWindowSize(kWidth, kHeight);
    }

    // Every render pass makes the engine's GL context current first.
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

// A box 100 units across: 24 vertices with face normals, 36 indices, in the
// engine's vertex layout (GL_T2F_N3F_V3F).
struct BoxArrays {
    std::vector<float> vertices;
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
        GLushort first = 0;
        for (const Face& face : faces) {
            for (const auto& [s, t] : {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f}, std::pair{1.0f, 1.0f},
                                       std::pair{-1.0f, 1.0f}}) {
                vertices.insert(vertices.end(), {(s + 1.0f) / 2.0f, (t + 1.0f) / 2.0f});
                vertices.insert(vertices.end(), std::begin(face.normal), std::end(face.normal));
                for (int axis = 0; axis < 3; ++axis)
                    vertices.push_back(50.0f * (face.normal[axis] + s * face.across[axis] + t * face.up[axis]));
            }
            for (const GLushort corner : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<GLushort>(first + corner));
            first = static_cast<GLushort>(first + 4);
        }
    }
};

// The same boxes drawn straight through GL on a GL context of its own.
class BareGLStage {
public:
    BareGLStage(int32_t boxes, const GLBufferObjectProcs* bufferObjects)
        : gl_(GLTarget::Headless(kWidth, kHeight)), boxes_(boxes), bufferObjects_(bufferObjects)
    {
        if (!gl_.Open())
            throw std::runtime_error("no GL context for the reference");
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
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        PointArrays();
        eye_ = distance;
    }

    ~BareGLStage()
    {
        if (bufferObjects_ && gl_.MakeCurrent()) {
            const GLuint names[] = {vertexBuffer_, indexBuffer_};
            bufferObjects_->deleteBuffers(2, names);
        }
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
        const auto count = static_cast<GLsizei>(arrays_.indices.size());
        const void* indices = bufferObjects_ ? nullptr : arrays_.indices.data();
        for (int32_t n = 0; n < boxes_; ++n) {
            const auto [x, y, z] = GridPlace(n, boxes_);
            glPushMatrix();
            glTranslatef(x, y, -z);
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices);
            glPopMatrix();
        }
        glFinish();
    }

    void MakeCurrent() { gl_.MakeCurrent(); }

private:
    void PointArrays()
    {
        const void* vertices = arrays_.vertices.data();
        if (bufferObjects_) {
            bufferObjects_->genBuffers(1, &vertexBuffer_);
            bufferObjects_->bindBuffer(GL_ARRAY_BUFFER_ARB, vertexBuffer_);
            bufferObjects_->bufferData(GL_ARRAY_BUFFER_ARB,
                                       static_cast<std::ptrdiff_t>(arrays_.vertices.size() * sizeof(float)),
                                       arrays_.vertices.data(), GL_STATIC_DRAW_ARB);
            bufferObjects_->genBuffers(1, &indexBuffer_);
            bufferObjects_->bindBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer_);
            bufferObjects_->bufferData(GL_ELEMENT_ARRAY_BUFFER_ARB,
                                       static_cast<std::ptrdiff_t>(arrays_.indices.size() * sizeof(GLushort)),
                                       arrays_.indices.data(), GL_STATIC_DRAW_ARB);
            vertices = nullptr;
        }
        glInterleavedArrays(GL_T2F_N3F_V3F, 0, vertices);
        // The boxes are untextured.
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    GLContext gl_;
    BoxArrays arrays_;
    int32_t boxes_;
    const GLBufferObjectProcs* bufferObjects_;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    float eye_ = 0.0f;
};

void BM_FrameVsBareGL(benchmark::State& state)
{
    UseSoftwareRendering();
    const auto boxes = static_cast<int32_t>(state.range(0));
    const int framesPerBatch = std::max(1, kBoxesPerBatch / boxes);
    // The engine's context opens first: its probe tells whether the driver
    // has buffer objects, and the reference then draws the same way.
    Stage stage(boxes);
    const GLBufferObjectProcs* bufferObjects = GLExtensionProbe::BufferObjects();
    BareGLStage reference(boxes, bufferObjects);

    // The first frames place the layers and load the buffers.
    for (int i = 0; i < 3; ++i) {
        stage.Frame();
        reference.MakeCurrent();
        reference.Frame();
    }
    uint64_t engineAllocations = 0;
    uint64_t referenceAllocations = 0;
    InterleavedTimes times;
    for (auto _ : state) {
        times = RunInterleaved(
            kBatchPairs,
            [&] {
                const AllocationTally tally;
                reference.MakeCurrent();
                for (int i = 0; i < framesPerBatch; ++i)
                    reference.Frame();
                referenceAllocations += tally.Count();
            },
            [&] {
                const AllocationTally tally;
                for (int i = 0; i < framesPerBatch; ++i)
                    stage.Frame();
                engineAllocations += tally.Count();
            });
        state.SetIterationTime(times.engine.wallSeconds / framesPerBatch);
    }
    const double frames = static_cast<double>(state.iterations()) * kBatchPairs * framesPerBatch;
    const auto perFrameMs = [&](double seconds) { return seconds * 1000.0 / framesPerBatch; };
    state.counters["nodes"] = static_cast<double>(boxes);
    state.counters["buffer_objects"] = bufferObjects ? 1.0 : 0.0;
    state.counters["bare_ms"] = perFrameMs(times.reference.wallSeconds);
    state.counters["engine_ms"] = perFrameMs(times.engine.wallSeconds);
    state.counters["bare_cpu_ms"] = perFrameMs(times.reference.threadCpuSeconds);
    state.counters["engine_cpu_ms"] = perFrameMs(times.engine.threadCpuSeconds);
    state.counters["bare_process_cpu_ms"] = perFrameMs(times.reference.processCpuSeconds);
    state.counters["engine_process_cpu_ms"] = perFrameMs(times.engine.processCpuSeconds);
    state.counters["vs_bare_gl"] = times.WallRatio();
    state.counters["vs_bare_gl_cpu"] = times.ThreadCpuRatio();
    state.counters["vs_bare_gl_process_cpu"] = times.ProcessCpuRatio();
    state.counters["allocs_per_frame"] = static_cast<double>(engineAllocations) / frames;
    state.counters["bare_allocs_per_frame"] = static_cast<double>(referenceAllocations) / frames;
}

// One side's frames alone, for profiling either one (select with
// --benchmark_filter=Alone): the scene is built once, for a fixed count of
// frames, so a profile shows the frames more than the building. The medians
// of the frames' wall and thread CPU times are counters too, steadier than
// the means on a busy machine.
//
// The GL driver takes and frees heap memory in every frame. In a fresh
// process the C allocator's thresholds are still low, so it hands that
// memory back to the system and faults it in anew each frame (about a
// hundred brk calls a frame at 10,000 boxes), which made single runs four
// to six times slower than the same frames later in the process. The
// engine's start-up fixes the thresholds (KeepFreedHeapForReuse), as it
// does in the player, so every run meets the one steady state.

template <typename Side>
void RunAlone(benchmark::State& state, Side& side)
{
    for (int i = 0; i < 3; ++i)
        side.Frame();
    std::vector<RunTimes> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state)
        frames.push_back(TimeOnce([&] { side.Frame(); }));
    const RunTimes median = MedianOf(std::move(frames));
    state.counters["median_ms"] = median.wallSeconds * 1000.0;
    state.counters["median_cpu_ms"] = median.threadCpuSeconds * 1000.0;
}

void BM_EngineFrameAlone(benchmark::State& state)
{
    UseSoftwareRendering();
    Stage stage(static_cast<int32_t>(state.range(0)));
    RunAlone(state, stage);
}

void BM_BareGLFrameAlone(benchmark::State& state)
{
    UseSoftwareRendering();
    // The engine's probe says whether the reference draws from buffer
    // objects, as in the paired run.
    Stage stage(1);
    BareGLStage reference(static_cast<int32_t>(state.range(0)), GLExtensionProbe::BufferObjects());
    reference.MakeCurrent();
    RunAlone(state, reference);
}

} // namespace

// Wall time of the engine's frame (the median over its batches) as the time.
BENCHMARK(BM_FrameVsBareGL)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_EngineFrameAlone)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_BareGLFrameAlone)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(100);
