/*
 * Registers the animation-track asset's creator and fetches the curve through the component's
 * interface, giving null when the component is missing or of another kind.
 */
#include "Core/VirtualAssets/CVAnimationTrack.h"

#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

namespace {
VAssetCreatorOf<CVAnimationTrack> g_creatorOfCVAnimationTrack(kTypeAnimationTrack);
} // namespace

CKeyCurve* CVAnimationTrack::GetKeyCurve()
{
    auto* track = dynamic_cast<IAnimationTrackComponent*>(GetComponent());
    return track ? track->GetKeyCurve() : nullptr;
}
