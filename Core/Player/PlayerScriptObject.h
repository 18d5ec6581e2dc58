#pragma once
// The "player" object every script world of a player publishes: what the
// player's container is, which player and system this is (the system's
// name and release from the kernel), and the frame statistics. Every
// property is read-only; writes and calls do nothing.
#include "Core/DOM/IScriptableObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct FrameStatistics;

class PlayerScriptObject final : public IScriptableObject {
public:
    static constexpr int32_t kPropertyCount = 11;

    // The host's information object (may be null), held for as long as
    // this object lives, and the player's frame statistics (borrowed, may
    // be null).
    void SetSources(std::shared_ptr<IScriptableObject> hostInfo, const FrameStatistics* statistics);

    void GetName(int32_t capacity, char16_t* buffer) override;
    float GetVersion() override { return 2.0f; }
    int32_t GetPropertyCount() override { return kPropertyCount; }
    bool GetPropertyInfo(int32_t index, int32_t capacity, char16_t* name, int32_t* valueType, bool* readOnly,
                         int32_t* id) override;
    int32_t GetMethodCount() override { return 0; }
    bool GetMethodInfo(int32_t, int32_t, char16_t*, int32_t*) override { return false; }
    void SetProperty(int32_t, const ScriptVariant&) override {}
    void GetProperty(int32_t id, ScriptVariant& value) override;
    void CallMethod(const char16_t*, int32_t, const ScriptVariant*, ScriptVariant&) override {}

private:
    void GetContainerProperty(int32_t id, ScriptVariant& value);
    void GetStatistic(int32_t id, ScriptVariant& value) const;
    std::shared_ptr<IScriptableObject> HostInfo() const;

    // Set on the thread that enumerates the host objects, read on the
    // control thread.
    mutable std::mutex hostInfoLock_;
    std::shared_ptr<IScriptableObject> hostInfo_;
    // Ones given before: a script world published them as its container
    // and keeps a plain pointer to them.
    std::vector<std::shared_ptr<IScriptableObject>> earlierHostInfos_;
    std::atomic<const FrameStatistics*> statistics_{nullptr};
};

// Copies the text into the buffer, cut to fit and zero-terminated; nothing
// for a buffer of no characters.
void CopyScriptableName(const char16_t* text, int32_t capacity, char16_t* buffer) noexcept;
