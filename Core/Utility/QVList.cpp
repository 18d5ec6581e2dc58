/*
 * Stores the texts of a list and bounds every indexed read, write and removal through CheckIndex,
 * which raises E_FAIL outside 0 to count - 1.
 */
#include "Core/Utility/QVList.h"

#include "Common/Code/QVExceptionClass.h"

namespace {
constexpr char16_t kQVListSource[] = u"Core\\Utility\\QVList";
}

void QVList::CheckIndex(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        ThrowQVException(kQVListSource, __LINE__, E_FAIL);
}

const WideString& QVList::GetAt(int32_t index) const
{
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
}

WideString& QVList::GetAt(int32_t index)
{
    CheckIndex(index);
    // The reference points into the vector, so a later Add or RemoveAt can invalidate it.
    return items_[static_cast<size_t>(index)];
}

void QVList::SetAt(int32_t index, const WideString& item)
{
    CheckIndex(index);
    items_[static_cast<size_t>(index)] = item;
}

int32_t QVList::Add(const WideString& item)
{
    items_.push_back(item);
    return GetCount() - 1;
}

void QVList::RemoveAt(int32_t index)
{
    CheckIndex(index);
    items_.erase(items_.begin() + index);
}
