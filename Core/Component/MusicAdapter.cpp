/*
 * Forwards calls carrying plain UTF-16 text to the music it was built over, turning a null text
 * into an empty string first; the music is held by raw pointer and not deleted here.
 */
#include "Core/Component/MusicAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Music.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
AdapterCreatorOf<CMusicAdapter, CMusic> g_adapterCreatorOfMusicAdapter(kTypeMusic);

WideString Text(const char16_t* text) { return WideString(text ? text : u""); }
} // namespace

CMusicAdapter::CMusicAdapter(CMusic* component) : CComponentAdapter(component), typed_(component) {}
void CMusicAdapter::MeasureDuration(const char16_t* url) { typed_->MeasureDuration(Text(url)); }
void CMusicAdapter::SetRemoteSrcText(const char16_t* url) { typed_->SetRemoteSrcText(Text(url)); }
