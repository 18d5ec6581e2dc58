/*
 * Resolves a track's Property text to a binding on its parent, then writes the key curve's value
 * through that binding as time moves. Attaching makes the binding and detaching drops it, while
 * ApplyTime only uses what is there. The text lives in the data object that Initialize creates, so
 * a track has to be initialized before it is attached to a parent that has data.
 */
#include "Core/Component/AnimationTrack.h"

#include "Common/Code/AuthorNotices.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/AnimationTrackPublishable.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

#include <string>

namespace {
constexpr const char16_t* kAnimationTrackSource = u"Core\\Component\\AnimationTrack";
ComponentCreatorOf<CAnimationTrack> g_creatorOfAnimationTrack(kTypeAnimationTrack);
// An author's mistakes: the track runs on and changes nothing.
constexpr const char16_t* kNoSuchPropertyText =
    u"\"COMPONENT: The track %s aims at %s, which its parent %s (%s) does not have; it changes nothing.\"";
constexpr const char16_t* kNotANumberText =
    u"\"COMPONENT: The track %s aims at %s of its parent %s (%s), which holds no number to drive (a rotation, "
    u"vector or colour is driven one part at a time: .x, .y, .z or .r, .g, .b, .a); it changes nothing.\"";

// The table key of an attribute name: A to Z lowered. A name with a
// character beyond 8 bits names no attribute.
bool AttributeKey(const WideString& name, std::string& key)
{
    // "Position" gives "position". On false the key may hold the part read so far, so it is of use
    // only after true. A zero character is refused because the look-up takes the key as a C
    // string, which would end there.
    key.clear();
    for (const char16_t c : name.View()) {
        if (c > 0xFF || c == 0)
            return false;
        key.push_back(static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c));
    }
    return true;
}
} // namespace

CAnimationTrack::CAnimationTrack() : CAsset(u"AnimationTrack", kTypeAnimationTrack) {}

CAnimationTrack::CAnimationTrack(const CAnimationTrack& other)
    : CAsset(u"AnimationTrack", kTypeAnimationTrack), SharedBufferHolder<CKeyCurve>(), IAnimationTrackComponent()
{
    // The qualified call copies the asset part alone; the override would also share the other
    // track's curve.
    CAsset::CopyFrom(&other);
}

CAnimationTrack::~CAnimationTrack()
{
    binding_.reset();
}

void CAnimationTrack::Initialize(int32_t playerId, int32_t presentationId)
{
    CAsset::Initialize(playerId, presentationId);
    // Borrowed from CAsset, which replaces its data object at each Initialize, so the pointer has
    // to be fetched again here.
    trackData_ = dynamic_cast<AnimationTrackPublishable*>(GetPublishable());
    if (!trackData_)
        Raise(kAnimationTrackSource, __LINE__);
}

AnimationTrackPublishable& CAnimationTrack::TrackData() const
{
    if (!trackData_)
        Raise(kAnimationTrackSource, __LINE__);
    return *trackData_;
}

Publishable* CAnimationTrack::CreatePublishable()
{
    return new AnimationTrackPublishable;
}

void CAnimationTrack::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kAnimationTrackSource, 287);
    // The type code check is what allows the static_cast below.
    if (other == this || other->GetTypeCode() != kTypeAnimationTrack)
        return;
    CAsset::CopyFrom(other);
    SharedBufferHolder<CKeyCurve>::operator=(*static_cast<const CAnimationTrack*>(other));
}

bool CAnimationTrack::EnterUpdate(FrameContext& /*frame*/)
{
    // A track has no children to walk and nothing to draw.
    if (IsGuidUnassigned())
        ApplyTime();
    return false;
}

void CAnimationTrack::ApplyTime()
{
    CKeyCurve* curve = GetBuffer();
    float value = 0.0f;
    // Nothing is written without a curve, a successful evaluation and a binding, so the parent
    // then keeps the value it has.
    if (curve && curve->Evaluate(GetLocalTime(), value) && binding_)
        binding_->SetValue(value);
}

void CAnimationTrack::NotifyAttached(CAsset* parent)
{
    // AddChild sets the parent before this call, and BindTarget relies on that.
    BindTarget();
    CAsset::NotifyAttached(parent);
}

void CAnimationTrack::NotifyDetached(CAsset* parent)
{
    // The binding was made for this parent's data, so it goes before the parent is left.
    binding_.reset();
    CAsset::NotifyDetached(parent);
}

void CAnimationTrack::GetSharedBufferGuid(Guid& guid) const
{
    if (CKeyCurve* curve = GetBuffer())
        curve->GetGuid(guid);
    else
        guid.Clear();
}

void CAnimationTrack::SetSharedBufferGuid(const Guid& guid)
{
    // Without a curve the guid is dropped, and GetSharedBufferGuid goes on giving a cleared one.
    if (CKeyCurve* curve = GetBuffer())
        curve->SetGuid(guid);
}

WideString CAnimationTrack::GetPropertyName()
{
    return TrackData().GetProperty();
}

void CAnimationTrack::SetPropertyName(const WideString& text)
{
    TrackData().SetProperty(text);
}

void CAnimationTrack::BindTarget()
{
    // Dropped first, so that the early return below cannot leave a binding to an earlier parent.
    binding_.reset();
    CAsset* parent = GetParent();
    if (!parent || !parent->GetPublishable())
        return;
    Publishable& parentData = *parent->GetPublishable();

    const WideString property = TrackData().GetProperty();
    // "Position.x" splits at 8 into "Position" and 'x'. The last dot counts, so earlier dots stay
    // in the name. Only the first character after it is used, and no dot gives a zero component.
    const int32_t dot = property.ReverseFind('.');
    const WideString name = dot >= 0 ? property.Mid(0, dot) : property;
    const WideString componentText = dot >= 0 ? property.Mid(dot + 1) : WideString();
    const char16_t component = componentText.IsEmpty() ? u'\0' : componentText.View()[0];

    // A parent type without an attribute table can still have parameters.
    std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(parent->GetTypeCode(), nullptr));
    std::string key;
    AttributeAccessor* accessor =
        table && AttributeKey(name, key) ? table->FindByName(&parentData, key.c_str()) : nullptr;
    // An attribute hides a parameter of the same name. Which of the two was found also picks the
    // notice below when no binding results.
    const CBVSParam* parameter = accessor ? nullptr : parentData.FindParameter(name);
    if (accessor)
        binding_ = MakeAttributeBinding(*accessor, component);
    else if (parameter)
        binding_ = MakeParameterBinding(parentData, name, parameter->GetType(), component);
    // A track not yet given its property is still being made.
    if (!binding_ && !property.IsEmpty())
        QVLogAuthorNotice(1, kAnimationTrackSource, __LINE__, QVLOG_COMPONENT,
                          accessor || parameter ? kNotANumberText : kNoSuchPropertyText, GetName(), property,
                          parent->GetName(), parent->GetTypeName());
}
