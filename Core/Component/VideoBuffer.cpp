#include "Core/Component/VideoBuffer.h"

#include "Common/Code/QVLog.h"
#include "Core/Utility/StopBound.h"

#include <cstring>

namespace {
constexpr const char16_t* kVideoBufferSource = u"Core\\Component\\VideoBuffer";
} // namespace

CVideoBuffer::CVideoBuffer() : CImageBuffer(kVideo), media_(frames_) {}

CVideoBuffer::~CVideoBuffer()
{
    frames_.StopAccepting();
    // A load or a read blocked on the network would hold the worker's end.
    media_.GetBackend().Abort();
}

void CVideoBuffer::CollectFrame()
{
    if (!frames_.HasDelivery())
        return;
    // The converted store goes to the sink to be written over; the waiting
    // frame, if any, comes back in its place.
    std::unique_ptr<uint8_t[]> block;
    ImageDescriptor descriptor;
    ExchangeConverted(block, descriptor);
    const VideoFrameExchange::Delivery delivery = frames_.Collect(block, descriptor);
    ExchangeConverted(block, descriptor);
    if (!delivery.resized)
        return;
    AllocateSource(delivery.textureWidth, delivery.textureHeight);
    uint8_t* source = nullptr;
    ImageDescriptor sourceDescriptor;
    GetSource(source, sourceDescriptor);
    std::memset(source, 0, sourceDescriptor.ByteSize());
    ReleaseCompressed();
    if (!delivery.frame) {
        // Black at the texture's size until the first frame.
        sourceDescriptor.Format = ImageDescriptor::kFormatBGRA;
        SetConverted(source, sourceDescriptor);
    }
}

void CVideoBuffer::GetConverted(uint8_t*& pixels, ImageDescriptor& descriptor)
{
    CollectFrame();
    CImageBuffer::GetConverted(pixels, descriptor);
}

bool CVideoBuffer::IsModified() const { return CImageBuffer::IsModified() || frames_.HasDelivery(); }

void CVideoBuffer::Reset(bool pattern, bool waitForMedia)
{
    frames_.StopAccepting();
    media_.Interrupt();
    if (waitForMedia)
        WaitForMedia();
    MakePlaceholder(pattern);
}

bool CVideoBuffer::WaitForMedia()
{
    if (media_.WaitUntilIdleFor(kStopBound))
        return true;
    QVLogMessage(1, kVideoBufferSource, __LINE__, QVLOG_COMPONENT,
                 u"\"COMPONENT: The video's media worker did not finish in %lu ms; going on without it.\"",
                 static_cast<unsigned long>(kStopBoundMs));
    return false;
}
