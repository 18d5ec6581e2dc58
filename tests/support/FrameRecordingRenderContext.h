#pragma once
// A render context that keeps how the player sized and drew it, readable
// from the test's thread while the control thread drives it.
#include "Core/RenderInterface/IRenderContext.h"
#include "Core/Utility/Rect.h"

#include <atomic>
#include <mutex>
#include <vector>

class FrameRecordingRenderContext : public IRenderContext {
public:
    struct Frame {
        int32_t windowWidth = 0;
        int32_t windowHeight = 0;
        int32_t presentationWidth = 0;
        int32_t presentationHeight = 0;
        int32_t scaleMode = -1;
        Rect viewport;
        float background[3] = {-1, -1, -1};
    };

    // Shared with the test; the player deletes the context itself.
    struct Log {
        std::atomic<int32_t> made{0};
        std::atomic<int32_t> opened{0};
        std::atomic<int32_t> rendered{0};
        std::atomic<int32_t> renderItems{0};
        // Filed since the last pass or drop, and how many the last pass had.
        std::atomic<int32_t> pendingItems{0};
        std::atomic<int32_t> itemsOfLastPass{0};
        // Passes still to fail (raising, as a failed drawing does).
        std::atomic<int32_t> failingPasses{0};
        mutable std::mutex lock;
        Frame last;
    };

    explicit FrameRecordingRenderContext(Log& log) : log_(log) { ++log_.made; }

    void Open(void*, int32_t, int32_t) override { ++log_.opened; }
    void Close() override {}
    void Render() override;
    void SetWindowSize(int32_t width, int32_t height) override;
    void SetPresentationSize(int32_t width, int32_t height) override;
    void SetViewport(const Rect* viewport) override;
    void SetScaleMode(int32_t mode) override;
    void SetBackgroundColor(float red, float green, float blue) override;
    void SetOption1(const uint8_t*) override {}
    void SetOption2(const uint8_t*) override {}
    void GetOutputSize(int32_t*, int32_t*) override {}
    void AddRenderItems(RenderObject*, RenderTraversal*) override
    {
        ++log_.renderItems;
        ++log_.pendingItems;
    }
    void ReadPixels(uint8_t*, int32_t, int32_t, int32_t, int32_t) override {}
    void Clear() override {}
    void Present() override {}
    void DropRenderItems() override { log_.pendingItems = 0; }

    static Frame LastFrame(const Log& log);

private:
    Log& log_;
};
