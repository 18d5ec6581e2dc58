#include "Core/Utility/AttributeBase.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {
std::atomic<int32_t> g_sharedSlots{0};
// Grown on demand: a thread pays only for the slots it has touched.
thread_local std::vector<void*> t_bindings;
} // namespace

void RaiseUnboundAccessor()
{
    ThrowQVException(u"..\\..\\Common\\Code\\AttributeBase", __LINE__, E_FAIL);
}

int32_t SharedAccessorBindings::NewSlot() noexcept
{
    return g_sharedSlots.fetch_add(1, std::memory_order_relaxed);
}

void*& SharedAccessorBindings::Of(int32_t slot)
{
    const auto index = static_cast<size_t>(slot);
    if (index >= t_bindings.size())
        t_bindings.resize(std::max<size_t>(index + 1, static_cast<size_t>(g_sharedSlots.load())), nullptr);
    return t_bindings[index];
}
