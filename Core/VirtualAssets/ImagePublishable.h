#pragma once
// The data object of an image: how the picture lies on its material (U/V
// placement, tiling, mapping and material modes), whether it shows, and how
// its pixels are compressed. Video and text-map data objects are images too
// and pass their own type codes.
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/Publishable.h"

#define TUVIK_IMAGE_ATTRIBUTES(X)                         \
    X(107, PositionU, float, (0.0f), Plain)               \
    X(108, PositionV, float, (0.0f), Plain)               \
    X(109, ScaleU, float, (1.0f), Plain)                  \
    X(110, ScaleV, float, (1.0f), Plain)                  \
    X(111, PivotU, float, (0.0f), Plain)                  \
    X(112, PivotV, float, (0.0f), Plain)                  \
    X(113, MappingMode, int32_t, (0), Plain)              \
    X(114, MaterialMode, int32_t, (0), Plain)             \
    X(115, Visible, bool, (true), Plain)                  \
    X(116, Rotation, float, (0.0f), Plain)                \
    X(117, TilingModeHorz, int32_t, (0), Plain)           \
    X(118, TilingModeVert, int32_t, (0), Plain)           \
    X(119, CompressionType, int32_t, (0), Plain)          \
    X(120, CompressionQuality, float, (50.0f), Plain)     \
    X(121, CompressionSize, float, (100.0f), Plain)

class ImagePublishable : public Publishable {
public:
    explicit ImagePublishable(uint32_t typeCode = kTypeImage) : Publishable(typeCode) {}

    TUVIK_IMAGE_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    // Always a plain image (code 0x1000020); video and text map clone their own class.
    Publishable* Clone() const override;
    ImagePublishable* AsImagePublishable(int32_t) { return this; }

private:
    TUVIK_IMAGE_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
