/*
 * Stands in for a real component under a virtual asset and keeps what it is told in public fields
 * that a test reads back. Some calls leave a word in a log, others raise a counter or store their
 * last value. The media switches are set by the test, and the type code is fixed at construction.
 * Events that a video would raise are fired by the test through the messaging member.
 */
#pragma once
// A component that records what its virtual asset asks of it, with the
// media hooks of music and video behind switches.
#include "Core/Utility/Guid.h"
#include "Core/VirtualAssets/IAssetComponent.h"
#include "Core/VirtualAssets/MemberDelegate.h"
#include "Core/VirtualAssets/TypeComponentInterfaces.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Listeners kept by event name, fired on the calling thread.
class FakeMessaging : public IMessaging {
public:
    // Takes ownership of the delegate, which must be allocated with new.
    void AddListener(const WideString& eventName, MemberDelegate* delegate) override;
    void RemoveListener(const WideString& eventName, const MemberDelegate& delegate) override;
    void FireEvent(const WideString& eventName);
    size_t CountListeners(const WideString& eventName) const;

private:
    std::map<WideString, std::vector<std::unique_ptr<MemberDelegate>>> listeners_;
    // Holds removed delegates until the next FireEvent that finds its event name has run its
    // handlers.
    std::vector<std::unique_ptr<MemberDelegate>> removed_;
};

class FakeComponent : public IAssetComponent, public IMusicComponent, public IVideoComponent {
public:
    explicit FakeComponent(uint32_t typeCode = 0) : typeCode_(typeCode) {}

    uint32_t GetTypeCode() const override { return typeCode_; }
    // When several components share one appliedOrder vector, it shows the order in which they were
    // applied.
    void ApplyTime() override
    {
        ++applied;
        if (appliedOrder)
            appliedOrder->push_back(this);
    }
    bool IsTimeDriven() const override { return timeDriven; }
    void SetLocalTime(int32_t ms) override { localTime = ms; }
    void SavePublishable(Publishable&) override { log.push_back("Save"); }
    void LoadPublishable(const Publishable&) override { log.push_back("Load"); ++loads; }
    void SetGuid(const Guid& id) override { guid = id; }
    uint32_t GetPlayerId() const override { return 7; }
    void BubbleEvent(CEvent* event) override;
    void ResortChildren(uint32_t) override {}
    void AddChild(IAssetComponent* child) override { children.push_back(child); }
    void RemoveChild(IAssetComponent* child) override { std::erase(children, child); }
    // The copy shares only the type code; its log, children, switches and counters start afresh.
    IAssetComponent* Clone(bool) override { return new FakeComponent(typeCode_); }
    void PauseTree() override { log.push_back("PauseTree"); }
    void ResumeTree() override { log.push_back("ResumeTree"); }
    void SetVirtualAsset(VAsset* asset) override { virtualAsset = asset; }

    // Music.
    void SetBaseUrl(const WideString& url) override { baseUrl = url; }
    void SetDecodedByteAccount(std::shared_ptr<DecodedByteAccount>) override {}
    void StartStream() override { ++loadStarts; }
    bool IsStreamReady() override { return mediaLoaded; }
    // Video.
    bool IsLoaded() override { return mediaLoaded; }
    void StartLoad() override { ++loadStarts; }
    IMessaging& GetMessaging() override { return messaging; }

    std::vector<std::string> log;
    std::vector<IAssetComponent*> children;
    std::vector<int32_t> bubbled;
    bool timeDriven = false;
    // One switch answers both IsStreamReady and IsLoaded. It is atomic, so another thread may read
    // it while the test sets it.
    std::atomic<bool> mediaLoaded{false};
    // Stays -1 until SetLocalTime is called, which tells an untouched component from one set to 0.
    int32_t localTime = -1;
    int32_t applied = 0;
    std::vector<const FakeComponent*>* appliedOrder = nullptr;
    int32_t loads = 0;
    // Counts StartStream and StartLoad together.
    int32_t loadStarts = 0;
    Guid guid;
    WideString baseUrl;
    VAsset* virtualAsset = nullptr;
    FakeMessaging messaging;

private:
    uint32_t typeCode_;
};
