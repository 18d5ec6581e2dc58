#pragma once
// Hears the engine's notices of an author's mistakes for the life of the
// object and keeps their texts.
#include "Common/Code/AuthorNotices.h"

#include <memory>
#include <string>
#include <vector>

class RecordingAuthorNotices {
public:
    RecordingAuthorNotices();
    ~RecordingAuthorNotices();
    RecordingAuthorNotices(const RecordingAuthorNotices&) = delete;
    RecordingAuthorNotices& operator=(const RecordingAuthorNotices&) = delete;

    std::vector<std::string> Texts() const;
    // Forgets what was heard.
    void Clear();

    class Listener;

private:
    std::shared_ptr<Listener> listener_;
};
