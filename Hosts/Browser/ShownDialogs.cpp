#include "Hosts/Browser/ShownDialogs.h"

DialogCloserSink ShownDialogs::Track()
{
    const uint64_t id = next_++;
    return [this, id](std::function<void()> close) {
        if (close)
            open_[id] = std::move(close);
        else
            open_.erase(id);
    };
}

void ShownDialogs::EndAll()
{
    ended_ = true;
    // A dialog closed lets go of its closer: the list changes under the loop.
    const std::map<uint64_t, std::function<void()>> open = open_;
    for (const auto& [id, close] : open)
        close();
}
