/*
 * Registers a creator for the track's type code at static initialization; the adapter it makes
 * keeps a plain pointer to the track and forwards curve requests to it.
 */
#include "Core/Component/AnimationTrackAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/AnimationTrack.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
AdapterCreatorOf<CAnimationTrackAdapter, CAnimationTrack> g_adapterCreatorOfAnimationTrackAdapter(kTypeAnimationTrack);
} // namespace

CAnimationTrackAdapter::CAnimationTrackAdapter(CAnimationTrack* component)
    : CComponentAdapter(component), typed_(component)
{
}

CKeyCurve* CAnimationTrackAdapter::GetKeyCurve()
{
    return typed_->GetKeyCurve();
}
