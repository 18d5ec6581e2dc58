/*
 * Accepts the whole render context interface but draws nothing. The window, viewport, option and
 * present calls have empty bodies, so a frame walk can run against it without a window or a
 * device. What counts is the item list: AddRenderItems is the entry for the walk, and
 * DropRenderItems empties the list.
 */
#pragma once
// A render context that keeps what the frame walk hands it: each render
// object's class code with the traversal state read at that moment.
#include "Core/RenderInterface/IRenderContext.h"
#include "Core/Utility/BoundingBox.h"
#include "Core/Utility/Matrix4x4.h"

#include <vector>

class RecordingRenderContext : public IRenderContext {
public:
    // The matrix, opacity and bounds are held by value, so an item stays readable after the
    // traversal moves on; the object is a bare pointer.
    struct Item {
        RenderObject* object;
        uint32_t classCode;
        Matrix4x4 matrix;
        float opacity;
        int32_t layerCount;
        BoundingBox nodeBounds;
    };

    void Open(void*, int32_t, int32_t) override {}
    void Close() override {}
    void Render() override {}
    void SetWindowSize(int32_t, int32_t) override {}
    void SetPresentationSize(int32_t, int32_t) override {}
    void SetViewport(const Rect*) override {}
    void SetScaleMode(int32_t) override {}
    void SetBackgroundColor(float, float, float) override {}
    void SetOption1(const uint8_t*) override {}
    void SetOption2(const uint8_t*) override {}
    void GetOutputSize(int32_t*, int32_t*) override {}
    void AddRenderItems(RenderObject* object, RenderTraversal* traversal) override;
    void ReadPixels(uint8_t*, int32_t, int32_t, int32_t, int32_t) override {}
    void Clear() override {}
    void Present() override {}
    void DropRenderItems() override { items.clear(); }

    std::vector<Item> items;
};
