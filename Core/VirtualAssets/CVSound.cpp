/*
 * Registers the positioned sound's creator and converts its data object's duration to
 * milliseconds, giving 0 when that object is missing or of another type.
 */
#include "Core/VirtualAssets/CVSound.h"

#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/VTimeSettings.h"

namespace {
VAssetCreatorOf<CVSound> g_creatorOfCVSound(kTypeSound);
} // namespace

int64_t CVSound::GetDurationMs()
{
    auto* data = dynamic_cast<SoundPublishable*>(GetPublishable());
    return data ? DurationMs(data->GetDuration()) : 0;
}
