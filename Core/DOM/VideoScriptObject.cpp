/*
 * Presents a video component to scripts by joining three sets of properties: the image's mapping,
 * the video's own and the node's. Transport calls go straight to the component. A write to volume
 * or loop is stored as an attribute and then handed to the player, while balance is read from and
 * written to the player alone. Registration order matters, because a later entry with the same id
 * replaces an earlier one.
 */
#include "Core/DOM/VideoScriptObject.h"

#include "Core/Component/Video.h"
#include "Core/DOM/ImageScriptProperties.h"
#include "Core/DOM/ScriptPropertyMaking.h"


namespace {

using Descriptor = ScriptPropertyDescriptor;

// Property ids, unsigned here because some exceed 127; Tiny turns them into the signed keys of the
// property map.
enum VideoProperty : uint8_t {
    kVolume = 122,
    kLoop = 123,
    kRemoteSource = 126,
    kBuffered = 164,
    kBalance = 165,
    // The node's rotation, whose name the picture's own rotation keeps.
    kNodeRotation = 33,
};

// Ids above 127 wrap to negative keys: 164 becomes 164 - 256 = -92, while 122 stays 122.
// Registration and removal must both go through here to reach the same entry.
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
    return ImageScriptProperties::PixelSize(*this, tinyId);
}

float VideoScriptObject::GetRepeat(int8_t tinyId)
{
    // The repeat id is exchanged for the matching scale id, so both names read and write one
    // stored number and cannot drift apart.
    return GetFloat(ImageScriptProperties::ScaleOf(tinyId));
}

void VideoScriptObject::SetRepeat(float value, int8_t tinyId)
{
    SetFloat(value, ImageScriptProperties::ScaleOf(tinyId));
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
    Component().SetPlayerBalance(value);
}

void VideoScriptObject::SetVolume(float percent, int8_t tinyId)
{
    // The unchanged number goes to both the attribute and the player. A script that writes 150
    // therefore reads 150 back, though the player sounds it as 100.
    SetFloat(percent, tinyId);
    Component().SetPlayerVolume(percent);
}

void VideoScriptObject::SetLoop(bool loop, int8_t tinyId)
{
    SetBool(loop, tinyId);
    Component().SetPlayerLoop(loop);
}

void VideoScriptObject::SetRemoteSource(const WideString& source, int8_t tinyId)
{
    // The new source has to be stored before the two asset calls, since they work from what the
    // component holds and would otherwise load the previous one.
    SetString(source, tinyId);
    // The asset keeps the component's settings as its own, then has the
    // component load the new source and reports the load to the behaviors.
    VAsset* asset = GetVirtualAsset();
    asset->CaptureComponentState();
    asset->LoadMedia();
}

void VideoScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using V = VideoScriptObject;
    ImageScriptProperties::Register(properties, static_cast<Descriptor::IntegerGetter>(&V::GetSize),
                                    static_cast<Descriptor::NumberGetter>(&V::GetRepeat),
                                    static_cast<Descriptor::NumberSetter>(&V::SetRepeat));
    properties[Tiny(kBuffered)] = Make(u"buffered", ScriptValueType::Boolean, kHiddenReadOnly,
                                       static_cast<Descriptor::BooleanGetter>(&V::GetBuffered));
    properties[Tiny(kBalance)] = Make(u"balance", ScriptValueType::Number, kHidden,
                                      static_cast<Descriptor::NumberGetter>(&V::GetBalance),
                                      static_cast<Descriptor::NumberSetter>(&V::SetBalance));
    // Reading uses the plain attribute getter, while writing needs SetVolume so that the player
    // hears of the change; loop is split the same way.
    properties[Tiny(kVolume)] = Make(u"volume", ScriptValueType::Number, kHidden,
                                     static_cast<Descriptor::NumberGetter>(&V::GetFloat),
                                     static_cast<Descriptor::NumberSetter>(&V::SetVolume));
    properties[Tiny(kLoop)] = Make(u"loop", ScriptValueType::Boolean, kHidden,
                                   static_cast<Descriptor::BooleanGetter>(&V::GetBool),
                                   static_cast<Descriptor::BooleanSetter>(&V::SetLoop));
    properties[Tiny(kRemoteSource)] = Make(u"remoteSource", ScriptValueType::Text, kHidden,
                                           static_cast<Descriptor::TextGetter>(&V::GetString),
                                           static_cast<Descriptor::TextSetter>(&V::SetRemoteSource));
    // The node's properties must be in the map before the erase that follows. Erasing first would
    // let this call put the node's rotation back.
    NodeScriptObject::RegisterProperties(properties);
    // `rotation` stays the picture's, which turns the video on its
    // material; a video has no place in the scene to turn.
    properties.erase(Tiny(kNodeRotation));
}

void VideoScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    MediaTransport::RegisterMethods(methods);
    NodeScriptObject::RegisterMethods(methods);
}

void VideoScriptObject::RegisterChildCollections(ChildCollectionMap& collections)
{
    NodeScriptObject::RegisterChildCollections(collections);
}
