/*
 * Finds a type code's row in the asset type registry and returns one of its two MIME columns; the
 * public functions differ only in the column they pass.
 */
#include "Core/Utility/MimeTypes.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/AssetTypeRegistry.h"

namespace {

using MimeColumn = const char16_t* AssetTypeRegistry::Row::*;

WideString MimeTypeOf(uint32_t typeCode, MimeColumn column)
{
    const AssetTypeRegistry::Row* row = AssetTypeRegistry::Find(typeCode);
    // A row may exist and still have a null column.
    if (!row || !(row->*column))
        ThrowQVException(u"Core\\Utility\\MimeTypes", __LINE__, -1);
    return WideString(row->*column);
}

} // namespace

WideString MimeTypes::GetPresentationMimeType(uint32_t typeCode)
{
    return MimeTypeOf(typeCode, &AssetTypeRegistry::Row::presentationMimeType);
}

WideString MimeTypes::GetProjectMimeType(uint32_t typeCode)
{
    return MimeTypeOf(typeCode, &AssetTypeRegistry::Row::projectMimeType);
}
