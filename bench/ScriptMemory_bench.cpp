// Memory over many frames of a behavior that makes components and drops
// them again every frame: each frame it makes a group holding a model, a
// light and a camera, places it on the stage and takes the previous frame's
// group off, so every component it made lives one frame. Whatever the world
// keeps of what it dropped shows as growth. `rss_growth` is the peak of
// the process's resident memory after 1,000 frames over the peak after the
// first 100; memory that stays flat keeps it near 1.
#include "Core/Component/Behavior.h"
#include "Core/Component/Layer.h"
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/Rect.h"
#include "samples/QuietScriptHost.h"
#include "samples/SampleBuilder.h"
#include "tests/support/RecordingRenderContext.h"

#include "bench/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFirstFrames = 100;
constexpr int kAllFrames = 1000;

// The count lives on the global object, where a scriptlet reads it.
const char16_t kChurn[] = u"var last = null;\n"
                          u"globalThis.made = 0;\n"
                          u"function onUpdate(e) {\n"
                          u"  var g = new Group('Churn' + globalThis.made++);\n"
                          u"  g.attach(new Model('Hull'));\n"
                          u"  g.attach(new Light('Lamp'));\n"
                          u"  g.attach(new Camera('Eye'));\n"
                          u"  scene.Stage.attach(g);\n"
                          u"  if (last) scene.Stage.detach(last);\n"
                          u"  last = g;\n"
                          u"}\n";

class ChurningPresentation {
public:
    ChurningPresentation()
    {
        presentation_.SetScriptWorld(std::make_unique<DOMManager>(nullptr, ScriptClassCatalog::BuiltIn()));
        presentation_.Init(1, &host_, nullptr, nullptr, nullptr);
        builder_.SetUpPresentation(u"Churn", 64, 64, Color(0.0f, 0.0f, 0.0f, 1.0f));
        builder_.Stage(builder_.NewLayer(u"Stage", LayerPlacement{}));
        const Rect view{0, 0, 64, 64};
        presentation_.SetViewport(view);
        presentation_.SetRenderRect(view);
        presentation_.SetInitialized(true);
        presentation_.Play();
        Frame();
        builder_.Stage(builder_.NewBehavior(u"Churner", kChurn));
    }

    void Frame()
    {
        frames_.items.clear();
        presentation_.Tick(&frames_, false, nullptr);
    }

    // The groups the behavior made, or -1 when it could not say.
    double Made()
    {
        bool error = false;
        WideString text;
        presentation_.GetDOMManager()->EvaluateScriptlet(u"made", &error, &text);
        return error ? -1.0 : static_cast<double>(text.ToLong());
    }

private:
    QuietScriptHost host_;
    CPresentation presentation_;
    SampleBuilder builder_{presentation_};
    RecordingRenderContext frames_;
};

void BM_ScriptChurnMemory(benchmark::State& state)
{
    for (auto _ : state) {
        // Each run measures from what is resident when it starts.
        PeakMemory memory;
        memory.Reset();
        ChurningPresentation churning;
        for (int i = 0; i < kFirstFrames; ++i)
            churning.Frame();
        const double early = static_cast<double>(PeakMemory::Peak());
        for (int i = kFirstFrames; i < kAllFrames; ++i)
            churning.Frame();
        const double late = static_cast<double>(PeakMemory::Peak());
        if (churning.Made() != kAllFrames)
            state.SkipWithError("the behavior did not make its components every frame");
        state.counters["peak_mb_at_100"] = early / 1e6;
        state.counters["peak_mb_at_1000"] = late / 1e6;
        state.counters["rss_growth"] = early > 0.0 ? late / early : 0.0;
    }
}

}  // namespace

BENCHMARK(BM_ScriptChurnMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
