/*
 * Defines a static creator object for the sound type code, and an adapter whose sound methods
 * forward unchanged to the typed pointer kept beside the one given to the base.
 */
#include "Core/Component/SoundAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Sound.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
AdapterCreatorOf<CSoundAdapter, CSound> g_adapterCreatorOfSoundAdapter(kTypeSound);
} // namespace

CSoundAdapter::CSoundAdapter(CSound* component) : CNodeAdapter(component), typed_(component) {}
void CSoundAdapter::SetSoundData(const uint8_t* bytes, int32_t count) { typed_->SetSoundData(bytes, count); }
void CSoundAdapter::GetSoundData(const uint8_t** bytes, int32_t* count) { typed_->GetSoundData(bytes, count); }
void CSoundAdapter::ComputeDuration() { typed_->ComputeDuration(); }
