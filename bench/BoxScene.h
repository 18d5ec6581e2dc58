#pragma once
// The frame benchmarks' scenes: box models (each with its own material) in
// one layer with a camera that sees them all and one directional light,
// under one of three hierarchies, some boxes turned by animation tracks.
// The presentation plays on a clock of its own that each Tick moves one
// frame (1/60 s) on, so every run sees the same times.
#include "Core/Presentation/PresentationManager.h"
#include "samples/SilentEnvironment.h"

#include <array>
#include <cstdint>

class CPresentation;
class IRenderContext;

enum class BoxHierarchy : int32_t {
    // Groups of ten boxes under the layer.
    GroupsOfTen,
    // Every box straight under the layer.
    Flat,
    // Towers of kTowerHeight boxes, each box the child of the one below.
    Towers,
};

struct BoxSceneShape {
    int32_t boxes = 0;
    BoxHierarchy hierarchy = BoxHierarchy::GroupsOfTen;
    // The first boxes made carry a track turning them; at most `boxes`.
    int32_t animatedBoxes = 0;

    bool operator==(const BoxSceneShape&) const = default;
};

inline constexpr int32_t kBoxSceneWidth = 640;
inline constexpr int32_t kBoxSceneHeight = 480;
inline constexpr int32_t kTowerHeight = 20;

// Where place n of `count` stands: a square grid in the xz plane.
std::array<float, 3> GridPlace(int32_t n, int32_t count);
// How far up and back a camera stands to see a grid of `count` places.
float ViewDistance(int32_t count);

class BoxPresentation {
public:
    explicit BoxPresentation(const BoxSceneShape& shape);
    ~BoxPresentation();
    BoxPresentation(const BoxPresentation&) = delete;
    BoxPresentation& operator=(const BoxPresentation&) = delete;

    // One frame on: the clock moves, then the presentation's Tick files
    // its render items with the context.
    void Tick(IRenderContext& context);

    const BoxSceneShape& Shape() const { return shape_; }

private:
    void Build();

    BoxSceneShape shape_;
    int64_t clockMs_ = 0;
    SilentEnvironment environment_;
    CPresentationManager manager_;
    CPresentation* presentation_ = nullptr;
};
