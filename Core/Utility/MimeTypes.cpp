#include "Core/Utility/MimeTypes.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {

struct MimeRow {
    uint32_t typeCode;
    const char16_t* presentation;
    const char16_t* project;
};

constexpr MimeRow kMimeTable[] = {
    {kTypeImage, u"image/x-qv-image-qx", u"image/x-qv-image-qj"},
    {kTypeAnimationTrack, u"application/x-qv-track", u"application/x-qv-track"},
    {kTypeBehavior, u"application/x-qv-behavior", u"application/x-qv-behavior"},
    {kTypeTextMap, u"image/x-qv-textmap", u"image/x-qv-textmap"},
    {kTypeModel, u"model/x-qv-model-qx", u"model/x-qv-model-qj"},
    {kTypeSound, u"audio/x-qv-sound-qx", u"audio/x-qv-sound-qj"},
};

const MimeRow& FindRow(uint32_t typeCode)
{
    for (const MimeRow& row : kMimeTable)
        if (row.typeCode == typeCode)
            return row;
    ThrowQVException(u"Core\\Utility\\MimeTypes", __LINE__, -1);
}

} // namespace

WideString MimeTypes::GetPresentationMimeType(uint32_t typeCode)
{
    return WideString(FindRow(typeCode).presentation);
}

WideString MimeTypes::GetProjectMimeType(uint32_t typeCode)
{
    return WideString(FindRow(typeCode).project);
}
