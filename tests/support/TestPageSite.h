#pragma once
// The page's side of an embedded control, for tests: a client site that
// names the page's URL through its moniker and records the control's
// navigation and script output as lines, and an event
// sink that records every event the control fires.
#include "Hosts/Browser/PageClientSite.h"
#include "Platform/Com/ConnectionPoint.h"
#include "Platform/Com/EventSink.h"
#include "Platform/Com/OleControl.h"
#include "Client/Control/ITuvikPageSite.h"

#include <mutex>
#include <thread>
#include <string>
#include <vector>

class TestPageSite final : public PageClientSite {
public:
    static ComPtr<TestPageSite> Create(std::u16string pageUrl);

    std::vector<std::string> Lines() const;

private:
    explicit TestPageSite(std::u16string pageUrl) : PageClientSite(std::move(pageUrl)) {}
    ~TestPageSite() override = default;
    void Say(std::string line) override;

    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

class RecordingEventSink final : public EventSink {
public:
    struct Event {
        DISPID id;
        // Each argument as text, in declared order.
        std::vector<std::string> arguments;
    };

    static ComPtr<RecordingEventSink> Create();

    HRESULT Invoke(DISPID member, const Guid& iid, LCID locale, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, uint32_t* argumentError) override;

    // Events fired on the UI thread only; fired on another they are marked.
    std::vector<Event> events;
    bool firedElsewhere = false;

private:
    RecordingEventSink() = default;
    ~RecordingEventSink() override = default;
    std::thread::id uiThread_ = std::this_thread::get_id();
};
