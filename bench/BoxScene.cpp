/*
 * Builds a grid of boxes through the sample builder and plays it on a clock that moves only in
 * Tick. The constructor creates the presentation, fills it, sets its view and starts it; after
 * that each Tick advances the time and passes the render context on. The grid functions also serve
 * callers that draw the same layout without the engine.
 */
#include "bench/BoxScene.h"

#include "Core/Component/Camera.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "Core/Presentation/Presentation.h"
#include "samples/SampleBuilder.h"

#include <cmath>
#include <memory>

namespace {

constexpr int32_t kBoxesPerGroup = 10;
constexpr float kSpacing = 150.0f;
// Boxes are 100 units across: a tower's boxes stand on one another.
constexpr float kStoreyHeight = 100.0f;
constexpr int32_t kFrameMs = 16;
// A track turns its box once every four seconds for an hour, longer than
// any run goes on.
constexpr int32_t kTrackMs = 3600 * 1000;
// 360 * 3600000 / 4000 = 324000 degrees, or 900 full turns.
constexpr float kTrackDegrees = 360.0f * kTrackMs / 4000.0f;

const Color kBoxColour(0.8f, 0.5f, 0.2f, 1.0f);

// Only a tower's lowest box takes a grid place, and a part-filled tower still needs one: 45 boxes
// give (45 + 19) / 20 = 3 places.
int32_t PlacesFor(const BoxSceneShape& shape)
{
    if (shape.hierarchy == BoxHierarchy::Towers)
        return (shape.boxes + kTowerHeight - 1) / kTowerHeight;
    return shape.boxes;
}

} // namespace

// Centres the square on the origin; count must be at least 1 because side is a divisor. For count
// 10, side is 4 and half is 225, so n = 5 stands at x = -75, z = -75.
std::array<float, 3> GridPlace(int32_t n, int32_t count)
{
    const auto side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float half = static_cast<float>(side - 1) * kSpacing * 0.5f;
    return {static_cast<float>(n % side) * kSpacing - half, 0.0f, static_cast<float>(n / side) * kSpacing - half};
}

float ViewDistance(int32_t count)
{
    return std::sqrt(static_cast<float>(count)) * kSpacing * 1.2f;
}

BoxPresentation::BoxPresentation(const BoxSceneShape& shape)
    : shape_(shape), manager_([this] { return std::make_unique<CPresentation>([this] { return clockMs_; }); })
{
    manager_.SetOwner(1, &environment_);
    presentation_ = manager_.FindPresentation(manager_.CreatePresentation());
    Build();
    const Rect whole{0, 0, kBoxSceneWidth, kBoxSceneHeight};
    presentation_->SetViewport(whole);
    presentation_->SetRenderRect(whole);
    presentation_->Play();
}

BoxPresentation::~BoxPresentation()
{
    manager_.DestroyAll();
}

// The clock moves first, so the first Tick already sees 16 ms.
void BoxPresentation::Tick(IRenderContext& context)
{
    clockMs_ += kFrameMs;
    presentation_->Tick(&context, false, nullptr);
}

void BoxPresentation::Build()
{
    SampleBuilder builder(*presentation_);
    builder.SetUpPresentation(u"Many boxes", kBoxSceneWidth, kBoxSceneHeight, Color(0.1f, 0.1f, 0.2f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    const int32_t places = PlacesFor(shape_);
    const float distance = ViewDistance(places);
    // The camera stands about 1.41 times distance from the origin, so a far plane at four times
    // distance leaves room for the grid behind it.
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, distance, -distance), Vector3(0.0f, 0.0f, 0.0f))
        .SetClipFar(distance * 4.0f);
    builder.AddDirectionalLight(layer, u"Sun", Vector3(45.0f, 0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    CAsset* group = nullptr;
    CAsset* below = nullptr;
    for (int32_t n = 0; n < shape_.boxes; ++n) {
        CAsset* parent = &layer;
        int32_t place = n;
        switch (shape_.hierarchy) {
        case BoxHierarchy::GroupsOfTen:
            // n = 0 opens the first group, so group is set before any box uses it. Groups sit at
            // the origin and leave grid positions unchanged.
            if (n % kBoxesPerGroup == 0)
                group = &builder.AddGroup(layer, u"Row", Vector3(0.0f, 0.0f, 0.0f));
            parent = group;
            break;
        case BoxHierarchy::Flat:
            break;
        case BoxHierarchy::Towers:
            // Box 20 starts the second tower at place 1; box 21 gets -1 and hangs from box 20,
            // which is still in below.
            place = n % kTowerHeight == 0 ? n / kTowerHeight : -1;
            if (place < 0)
                parent = below;
            break;
        }
        // A storey stands on the box below it.
        Vector3 position(0.0f, kStoreyHeight, 0.0f);
        if (place >= 0) {
            const auto [x, y, z] = GridPlace(place, places);
            position = Vector3(x, y, z);
        }
        CModel& box = builder.AddPrimitive(*parent, u"Box", PrimitiveKind::Box, 1, kBoxColour, position);
        if (n < shape_.animatedBoxes)
            builder.AddTrack(box, u"Turn", u"Rotation.y", {{0, 0.0f}, {kTrackMs, kTrackDegrees}});
        below = &box;
    }
    builder.Stage(layer);
}
