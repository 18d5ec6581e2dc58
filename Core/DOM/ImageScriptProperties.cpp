/*
 * Fills a class's property map with the image attributes and supplies the id-based helpers behind
 * the size and repeat properties. Most entries use the generic accessors of AssetScriptObject,
 * which receive the tiny id and so serve many properties each. Size and repeat entries use the
 * accessors the class passes in, and those come back to PixelSize and ScaleOf with the same id.
 */
#include "Core/DOM/ImageScriptProperties.h"

#include "Core/Component/ImageBase.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/VirtualAssets/VAsset.h"

#include <utility>

namespace {

using Descriptor = ScriptPropertyDescriptor;

// Property ids; those above 127 travel as negative tiny ids.
enum ImageProperty : uint8_t {
    kPositionU = 107,
    kPositionV = 108,
    kScaleU = 109,
    kScaleV = 110,
    kPivotU = 111,
    kPivotV = 112,
    kMappingMode = 113,
    kMaterialMode = 114,
    kVisible = 115,
    kRotation = 116,
    kTilingModeHorizontal = 117,
    kTilingModeVertical = 118,
    kHeight = 155,
    kWidth = 156,
    kRepeatU = 157,
    kRepeatV = 158,
};

int8_t TinyId(ImageProperty id) noexcept
{
    // Ids up to 127 are unchanged and larger ones wrap: 155 becomes -101 and 158 becomes -98. Map
    // keys and comparisons must both use this form, because a plain 156 never equals the tiny id
    // -100.
    return static_cast<int8_t>(id);
}

}  // namespace

namespace ImageScriptProperties {

void Register(ScriptPropertyMap& properties, Descriptor::IntegerGetter pixelSize, Descriptor::NumberGetter getRepeat,
              Descriptor::NumberSetter setRepeat)
{
    using namespace ScriptPropertyMaking;
    using A = AssetScriptObject;
    // Height and width share one getter, which tells them apart only by the tiny id it is called
    // with.
    properties[TinyId(kHeight)] = Make(u"height", ScriptValueType::Integer, kHiddenReadOnly, pixelSize);
    properties[TinyId(kWidth)] = Make(u"width", ScriptValueType::Integer, kHiddenReadOnly, pixelSize);
    properties[TinyId(kVisible)] = Make(u"visible", ScriptValueType::Boolean, kHidden,
                                        static_cast<Descriptor::BooleanGetter>(&A::GetBool),
                                        static_cast<Descriptor::BooleanSetter>(&A::SetBool));

    // The casts pick one overload and convert it to the descriptor's accessor type.
    const auto getNumber = static_cast<Descriptor::NumberGetter>(&A::GetFloat);
    const auto setNumber = static_cast<Descriptor::NumberSetter>(&A::SetFloat);
    const std::pair<ImageProperty, const char16_t*> numbers[] = {
        {kRotation, u"rotation"}, {kPositionU, u"positionU"}, {kPositionV, u"positionV"}, {kScaleU, u"scaleU"},
        {kScaleV, u"scaleV"},     {kPivotU, u"pivotU"},       {kPivotV, u"pivotV"}};
    for (const auto& [id, name] : numbers)
        properties[TinyId(id)] = Make(name, ScriptValueType::Number, kHidden, getNumber, setNumber);
    // The generic accessors would look for an attribute under the repeat id itself, so these two
    // take the class's own pair, which translates the id first.
    properties[TinyId(kRepeatU)] = Make(u"repeatU", ScriptValueType::Number, kHidden, getRepeat, setRepeat);
    properties[TinyId(kRepeatV)] = Make(u"repeatV", ScriptValueType::Number, kHidden, getRepeat, setRepeat);

    const auto getCode = static_cast<Descriptor::IntegerGetter>(&A::GetLong);
    const auto setCode = static_cast<Descriptor::IntegerSetter>(&A::SetLong);
    const std::pair<ImageProperty, const char16_t*> codes[] = {{kTilingModeHorizontal, u"tilingModeHoriz"},
                                                               {kTilingModeVertical, u"tilingModeVert"},
                                                               {kMaterialMode, u"materialMode"},
                                                               {kMappingMode, u"mappingMode"}};
    for (const auto& [id, name] : codes)
        properties[TinyId(id)] = Make(name, ScriptValueType::Integer, kHidden, getCode, setCode);
}

// For an image 640 wide and 480 high, the width property gives 480 and the height property 640. An
// id other than width's takes the second branch.
int32_t PixelSize(AssetScriptObject& self, int8_t tinyId)
{
    // Validity is checked before the live asset is touched.
    self.EnsureValid(true);
    // A component that is not an image gives null here and ends in 0, as does an image without a
    // buffer.
    auto* image = dynamic_cast<CImageBase*>(self.LiveAsset().GetComponent());
    if (!image || !image->GetImageBuffer())
        return 0;
    // Crossed: `width` reads the height and `height` the width, the way
    // stored presentations' scripts expect them.
    return tinyId == TinyId(kWidth) ? image->GetImageHeight() : image->GetImageWidth();
}

int8_t ScaleOf(int8_t repeatId) noexcept
{
    // The comparison is between tiny ids, -99 for repeatU. Any other id, not just repeatV's, falls
    // to scaleV, so callers pass only the two repeat ids.
    return TinyId(repeatId == TinyId(kRepeatU) ? kScaleU : kScaleV);
}

}  // namespace ImageScriptProperties
