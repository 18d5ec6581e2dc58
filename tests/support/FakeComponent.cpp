/*
 * Keeps delegates in lists by event name and fires them on the calling thread. A removed delegate
 * leaves its list at once but is destroyed only when a firing ends, so a handler can unregister
 * itself while it runs.
 */
#include "tests/support/FakeComponent.h"

#include "Core/VirtualAssets/CEvent.h"

void FakeMessaging::AddListener(const WideString& eventName, MemberDelegate* delegate)
{
    listeners_[eventName].emplace_back(delegate);
}

void FakeMessaging::RemoveListener(const WideString& eventName, const MemberDelegate& delegate)
{
    const auto found = listeners_.find(eventName);
    if (found == listeners_.end())
        return;
    auto& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        // Matched with Equals, not by address, and only the first match goes: a delegate
        // registered twice needs two removals.
        if (delegate.Equals(**it)) {
            // Deleted after any firing under way, which may be inside it.
            removed_.push_back(std::move(*it));
            list.erase(it);
            return;
        }
    }
}

void FakeMessaging::FireEvent(const WideString& eventName)
{
    const auto found = listeners_.find(eventName);
    if (found == listeners_.end())
        return;
    // The handlers may remove themselves: removed delegates live until the
    // firing ends.
    std::vector<MemberDelegate*> snapshot;
    // Copied because a handler may change the list during the loop. A listener added by a handler
    // waits for the next firing.
    for (auto& delegate : found->second)
        snapshot.push_back(delegate.get());
    for (MemberDelegate* delegate : snapshot)
        delegate->Invoke();
    removed_.clear();
}

size_t FakeMessaging::CountListeners(const WideString& eventName) const
{
    const auto found = listeners_.find(eventName);
    return found == listeners_.end() ? 0 : found->second.size();
}

void FakeComponent::BubbleEvent(CEvent* event)
{
    bubbled.push_back(event->GetId());
    log.push_back("Bubble");
}
