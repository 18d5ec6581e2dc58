#include "Core/TransM/CanonicalForm.h"

#include "Common/Code/QVExceptionClass.h"

#include <new>

namespace {
constexpr char16_t kSource[] = u"Core\\TransM\\CanonicalForm";
}

std::unique_ptr<CanonicalForm> CanonicalForm::Create() { return std::make_unique<CanonicalForm>(); }

int32_t CanonicalForm::CreateElement(int32_t type, CFBase** node)
{
    if (!node)
        ThrowQVException(kSource, 120, kErrorFormArgument);
    CFBase* created = new (std::nothrow) CFBase(type);
    if (!created)
        ThrowQVException(kSource, 124, kErrorFormArgument);
    if (!root_)
        root_.reset(created);
    *node = created;
    return 0;
}

void CanonicalForm::GetRoot(CFBase** node) const
{
    if (!node)
        ThrowQVException(kSource, 147, kErrorFormArgument);
    *node = root_.get();
}
