#include "Core/DOM/ImageScriptObject.h"

#include "Core/Component/ImageBase.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/DOM/ComponentConstruction.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/CScriptErrorException.h"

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

constexpr int32_t kEmptyImageError = 6;

int8_t TinyId(ImageProperty id) noexcept
{
    return static_cast<int8_t>(id);
}

// The scale attribute a repeat property stands for.
int8_t ScaleOf(int8_t repeatId) noexcept
{
    return TinyId(repeatId == TinyId(kRepeatU) ? kScaleU : kScaleV);
}

}  // namespace

BaseScriptObject* ImageScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                            const JS::HandleValueArray& args)
{
    if (tag != 0)
        return Wrap(context, object);
    ComponentConstruction::Arguments arguments = ComponentConstruction::Read(context, args);
    AssetScriptObject* made = AssetScriptObject::CreateFromLibrary(arguments.name, context, object);
    if (!made)
        throw CScriptErrorException(kEmptyImageError);
    return ComponentConstruction::Finish(made, arguments, kModule);
}

int32_t ImageScriptObject::GetPixelSize(int8_t tinyId)
{
    EnsureValid(true);
    auto* image = dynamic_cast<CImageBase*>(GetVirtualAsset()->GetComponent());
    if (!image || !image->GetImageBuffer())
        return 0;
    return tinyId == TinyId(kWidth) ? image->GetImageWidth() : image->GetImageHeight();
}

float ImageScriptObject::GetRepeat(int8_t tinyId)
{
    return GetFloat(ScaleOf(tinyId));
}

void ImageScriptObject::SetRepeat(float value, int8_t tinyId)
{
    SetFloat(value, ScaleOf(tinyId));
}

void ImageScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using I = ImageScriptObject;
    CheckedAssetScriptObjectImpl::RegisterProperties(properties);
    const auto getSize = static_cast<Descriptor::IntegerGetter>(&I::GetPixelSize);
    properties[TinyId(kHeight)] = Make(u"height", ScriptValueType::Integer, kHiddenReadOnly, getSize);
    properties[TinyId(kWidth)] = Make(u"width", ScriptValueType::Integer, kHiddenReadOnly, getSize);
    properties[TinyId(kVisible)] = Make(u"visible", ScriptValueType::Boolean, kHidden,
                                        static_cast<Descriptor::BooleanGetter>(&I::GetBool),
                                        static_cast<Descriptor::BooleanSetter>(&I::SetBool));

    const auto getNumber = static_cast<Descriptor::NumberGetter>(&I::GetFloat);
    const auto setNumber = static_cast<Descriptor::NumberSetter>(&I::SetFloat);
    const std::pair<ImageProperty, const char16_t*> numbers[] = {
        {kRotation, u"rotation"}, {kPositionU, u"positionU"}, {kPositionV, u"positionV"}, {kScaleU, u"scaleU"},
        {kScaleV, u"scaleV"},     {kPivotU, u"pivotU"},       {kPivotV, u"pivotV"}};
    for (const auto& [id, name] : numbers)
        properties[TinyId(id)] = Make(name, ScriptValueType::Number, kHidden, getNumber, setNumber);
    const auto getRepeat = static_cast<Descriptor::NumberGetter>(&I::GetRepeat);
    const auto setRepeat = static_cast<Descriptor::NumberSetter>(&I::SetRepeat);
    properties[TinyId(kRepeatU)] = Make(u"repeatU", ScriptValueType::Number, kHidden, getRepeat, setRepeat);
    properties[TinyId(kRepeatV)] = Make(u"repeatV", ScriptValueType::Number, kHidden, getRepeat, setRepeat);

    const auto getCode = static_cast<Descriptor::IntegerGetter>(&I::GetLong);
    const auto setCode = static_cast<Descriptor::IntegerSetter>(&I::SetLong);
    const std::pair<ImageProperty, const char16_t*> codes[] = {{kTilingModeHorizontal, u"tilingModeHoriz"},
                                                               {kTilingModeVertical, u"tilingModeVert"},
                                                               {kMaterialMode, u"materialMode"},
                                                               {kMappingMode, u"mappingMode"}};
    for (const auto& [id, name] : codes)
        properties[TinyId(id)] = Make(name, ScriptValueType::Integer, kHidden, getCode, setCode);
}

void ImageScriptObject::RegisterChildCollections(ChildCollectionMap& collections)
{
    NodeScriptObject::RegisterChildCollections(collections);
}
