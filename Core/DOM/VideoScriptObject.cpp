#include "Core/DOM/VideoScriptObject.h"

#include "Core/Component/Video.h"
#include "Core/DOM/ScriptPropertyMaking.h"

#include <utility>

namespace {

using Descriptor = ScriptPropertyDescriptor;

enum VideoProperty : uint8_t {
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
    kTilingModeHoriz = 117,
    kTilingModeVert = 118,
    kVolume = 122,
    kLoop = 123,
    kRemoteSource = 126,
    kHeight = 155,
    kWidth = 156,
    kRepeatU = 157,
    kRepeatV = 158,
    kBuffered = 164,
    kBalance = 165,
};

int8_t Tiny(uint8_t id)
{
    return static_cast<int8_t>(id);
}

}  // namespace

void VideoScriptObject::Play() { Component().Play(); }
void VideoScriptObject::Pause() { Component().Pause(); }
void VideoScriptObject::Stop() { Component().Stop(); }
void VideoScriptObject::Seek(float seconds) { Component().Seek(seconds); }

int32_t VideoScriptObject::GetSize(int8_t tinyId)
{
    CVideo& video = Component();
    return tinyId == Tiny(kWidth) ? video.GetImageWidth() : video.GetImageHeight();
}

float VideoScriptObject::GetRepeat(int8_t tinyId)
{
    return GetFloat(Tiny(tinyId == Tiny(kRepeatU) ? kScaleU : kScaleV));
}

void VideoScriptObject::SetRepeat(float value, int8_t tinyId)
{
    SetFloat(value, Tiny(tinyId == Tiny(kRepeatU) ? kScaleU : kScaleV));
}

bool VideoScriptObject::GetBuffered(int8_t)
{
    return Component().IsLoaded();
}

float VideoScriptObject::GetBalance(int8_t)
{
    return Component().GetPlayerBalance();
}

void VideoScriptObject::SetBalance(float value, int8_t)
{
    Component().SetPlayerBalance(MediaTransport::CheckedBalance(value));
}

void VideoScriptObject::SetVolume(float percent, int8_t tinyId)
{
    SetFloat(MediaTransport::CheckedVolume(percent), tinyId);
    Component().SetPlayerVolume(percent);
}

void VideoScriptObject::SetLoop(bool loop, int8_t tinyId)
{
    SetBool(loop, tinyId);
    Component().SetPlayerLoop(loop);
}

void VideoScriptObject::SetRemoteSource(const WideString& source, int8_t tinyId)
{
    SetString(source, tinyId);
    // The asset keeps the component's settings as its own, then has the
    // component load the new source and reports the load to the behaviors.
    VAsset* asset = GetVirtualAsset();
    asset->CaptureComponentState();
    asset->LoadMedia();
}

void VideoScriptObject::RegisterImageProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using V = VideoScriptObject;
    const auto getSize = static_cast<Descriptor::IntegerGetter>(&V::GetSize);
    properties[Tiny(kHeight)] = Make(u"height", ScriptValueType::Integer, kHiddenReadOnly, getSize);
    properties[Tiny(kWidth)] = Make(u"width", ScriptValueType::Integer, kHiddenReadOnly, getSize);
    properties[Tiny(kVisible)] = Make(u"visible", ScriptValueType::Boolean, kHidden,
                                      static_cast<Descriptor::BooleanGetter>(&V::GetBool),
                                      static_cast<Descriptor::BooleanSetter>(&V::SetBool));
    const auto getNumber = static_cast<Descriptor::NumberGetter>(&V::GetFloat);
    const auto setNumber = static_cast<Descriptor::NumberSetter>(&V::SetFloat);
    const std::pair<uint8_t, const char16_t*> numbers[] = {
        {kRotation, u"rotation"}, {kPositionU, u"positionU"}, {kPositionV, u"positionV"}, {kScaleU, u"scaleU"},
        {kScaleV, u"scaleV"},     {kPivotU, u"pivotU"},       {kPivotV, u"pivotV"}};
    for (const auto& [id, name] : numbers)
        properties[Tiny(id)] = Make(name, ScriptValueType::Number, kHidden, getNumber, setNumber);
    const auto getRepeat = static_cast<Descriptor::NumberGetter>(&V::GetRepeat);
    const auto setRepeat = static_cast<Descriptor::NumberSetter>(&V::SetRepeat);
    properties[Tiny(kRepeatU)] = Make(u"repeatU", ScriptValueType::Number, kHidden, getRepeat, setRepeat);
    properties[Tiny(kRepeatV)] = Make(u"repeatV", ScriptValueType::Number, kHidden, getRepeat, setRepeat);
    const auto getInteger = static_cast<Descriptor::IntegerGetter>(&V::GetLong);
    const auto setInteger = static_cast<Descriptor::IntegerSetter>(&V::SetLong);
    const std::pair<uint8_t, const char16_t*> integers[] = {{kTilingModeHoriz, u"tilingModeHoriz"},
                                                            {kTilingModeVert, u"tilingModeVert"},
                                                            {kMaterialMode, u"materialMode"},
                                                            {kMappingMode, u"mappingMode"}};
    for (const auto& [id, name] : integers)
        properties[Tiny(id)] = Make(name, ScriptValueType::Integer, kHidden, getInteger, setInteger);
}

void VideoScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using V = VideoScriptObject;
    RegisterImageProperties(properties);
    properties[Tiny(kBuffered)] = Make(u"buffered", ScriptValueType::Boolean, kHiddenReadOnly,
                                       static_cast<Descriptor::BooleanGetter>(&V::GetBuffered));
    properties[Tiny(kBalance)] = Make(u"balance", ScriptValueType::Number, kHidden,
                                      static_cast<Descriptor::NumberGetter>(&V::GetBalance),
                                      static_cast<Descriptor::NumberSetter>(&V::SetBalance));
    properties[Tiny(kVolume)] = Make(u"volume", ScriptValueType::Number, kHidden,
                                     static_cast<Descriptor::NumberGetter>(&V::GetFloat),
                                     static_cast<Descriptor::NumberSetter>(&V::SetVolume));
    properties[Tiny(kLoop)] = Make(u"loop", ScriptValueType::Boolean, kHidden,
                                   static_cast<Descriptor::BooleanGetter>(&V::GetBool),
                                   static_cast<Descriptor::BooleanSetter>(&V::SetLoop));
    properties[Tiny(kRemoteSource)] = Make(u"remoteSource", ScriptValueType::Text, kHidden,
                                           static_cast<Descriptor::TextGetter>(&V::GetString),
                                           static_cast<Descriptor::TextSetter>(&V::SetRemoteSource));
    AssetScriptObject::RegisterProperties(properties);
}

void VideoScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    MediaTransport::RegisterMethods(methods);
    AssetScriptObject::RegisterMethods(methods);
}

void VideoScriptObject::RegisterChildCollections(ChildCollectionMap& collections)
{
    NodeScriptObject::RegisterChildCollections(collections);
}
