/*
 * Files delegates under event names and calls them in the order they were added, holding the lock
 * only while the table itself is read or changed.
 */
#include "Core/Component/Messaging.h"

#include <algorithm>

void CMessaging::AddListener(const WideString& eventName, MemberDelegate* delegate)
{
    // Ownership is taken first, so the delegate is freed even if the insertion throws.
    std::shared_ptr<MemberDelegate> owned(delegate);
    if (!owned)
        return;
    std::lock_guard guard(lock_);
    listeners_[eventName].push_back(std::move(owned));
}

void CMessaging::RemoveListener(const WideString& eventName, const MemberDelegate& delegate)
{
    std::lock_guard guard(lock_);
    const auto found = listeners_.find(eventName);
    if (found == listeners_.end())
        return;
    auto& list = found->second;
    // Matching goes by Equals, not by address, and one match is erased, so a listener added twice
    // stays registered once.
    const auto equal = std::find_if(list.begin(), list.end(),
                                    [&](const std::shared_ptr<MemberDelegate>& listener) { return listener->Equals(delegate); });
    if (equal != list.end())
        list.erase(equal);
}

void CMessaging::FireEvent(const WideString& eventName)
{
    std::vector<std::shared_ptr<MemberDelegate>> copy;
    {
        std::lock_guard guard(lock_);
        const auto found = listeners_.find(eventName);
        if (found == listeners_.end())
            return;
        copy = found->second;
    }
    for (const auto& listener : copy)
        listener->Invoke();
}
