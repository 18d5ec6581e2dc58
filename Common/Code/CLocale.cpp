#include "Common/Code/CLocale.h"

namespace {
locale_t CLocaleHandle() noexcept
{
    // Made once for the process and never freed: threads may hold it.
    static const locale_t handle = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return handle;
}
} // namespace

CLocaleScope::CLocaleScope() noexcept
    : previous_(static_cast<locale_t>(0))
{
    if (locale_t c = CLocaleHandle())
        previous_ = uselocale(c);
}

CLocaleScope::~CLocaleScope()
{
    if (previous_ != static_cast<locale_t>(0))
        uselocale(previous_);
}
