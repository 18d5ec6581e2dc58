#pragma once
// Listeners kept by event name. Firing an event calls a copy of its list
// outside the table's lock, so a listener may add or remove listeners (itself
// among them) while the event is delivered; a removed listener is still
// called for the delivery under way.
#include "Core/VirtualAssets/MemberDelegate.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CMessaging : public IMessaging {
public:
    // The same listener may be added twice and is then called twice.
    void AddListener(const WideString& eventName, MemberDelegate* delegate) override;
    void RemoveListener(const WideString& eventName, const MemberDelegate& delegate) override;
    // A name without listeners does nothing.
    void FireEvent(const WideString& eventName);

private:
    std::mutex lock_;
    std::map<WideString, std::vector<std::shared_ptr<MemberDelegate>>> listeners_;
};
