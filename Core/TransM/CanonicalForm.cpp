/*
 * Makes nodes on request and hands them out as plain pointers, keeping hold of just the first one
 * as the root.
 */
#include "Core/TransM/CanonicalForm.h"

#include "Common/Code/QVExceptionClass.h"

#include <new>

namespace {
constexpr char16_t kCanonicalFormSource[] = u"Core\\TransM\\CanonicalForm";
}

std::unique_ptr<CanonicalForm> CanonicalForm::Create() { return std::make_unique<CanonicalForm>(); }

int32_t CanonicalForm::CreateElement(int32_t type, CFBase** node)
{
    if (!node)
        ThrowQVException(kCanonicalFormSource, 120, kErrorFormArgument);
    CFBase* created = new (std::nothrow) CFBase(type);
    if (!created)
        ThrowQVException(kCanonicalFormSource, 124, kErrorFormArgument);
    // Only an empty root slot takes the node, so a caller can compare it with GetRoot to learn
    // whether it must own it.
    if (!root_)
        root_.reset(created);
    *node = created;
    return 0;
}

void CanonicalForm::GetRoot(CFBase** node) const
{
    if (!node)
        ThrowQVException(kCanonicalFormSource, 147, kErrorFormArgument);
    *node = root_.get();
}
