/*
 * Gives callers a video's source and Connect flag by forwarding to the wrapped CVideo, with text
 * passed as UTF-16 pointers.
 */
#include "Core/Component/VideoAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Video.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
AdapterCreatorOf<CVideoAdapter, CVideo> g_adapterCreatorOfVideoAdapter(kTypeVideo);
} // namespace

CVideoAdapter::CVideoAdapter(CVideo* component) : CImageAdapter(component), typed_(component) {}

const char16_t* CVideoAdapter::GetRemoteSource()
{
    // The video returns the text by value, so a member has to keep it alive for the returned
    // pointer.
    remoteSource_ = typed_->GetRemoteSource();
    return remoteSource_.GetText();
}

void CVideoAdapter::SetRemoteSource(const char16_t* source) { typed_->SetRemoteSource(WideString(source ? source : u"")); }
bool CVideoAdapter::GetConnect() { return typed_->GetConnect(); }
void CVideoAdapter::SetConnect(bool connect) { typed_->SetConnect(connect); }
