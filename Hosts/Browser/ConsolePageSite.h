#pragma once
// The page host's side of the embedded control: the client site that names
// the page's URL and prints the control's navigation and script output one
// line each, and the sink that prints the control's events.
#include "Hosts/Browser/PageClientSite.h"
#include "Platform/Com/ConnectionPoint.h"
#include "Platform/Com/EventSink.h"
#include "Platform/Com/OleControl.h"
#include "Client/Control/ITuvikPageSite.h"

#include <ostream>
#include <string>

// Lines from the control's threads, each written whole (WholeLines.h): a
// line break inside a text is written as \n, so every message stays one
// line.
class ConsoleLines {
public:
    explicit ConsoleLines(std::ostream& out) : out_(out) {}
    void Print(const std::string& line);

private:
    std::ostream& out_;
};

// Prints the site's lines on the page's console.
class ConsolePageSite final : public PageClientSite {
public:
    static ComPtr<ConsolePageSite> Create(ConsoleLines& lines, std::u16string pageUrl);

private:
    ConsolePageSite(ConsoleLines& lines, std::u16string pageUrl) : PageClientSite(std::move(pageUrl)), lines_(lines) {}
    ~ConsolePageSite() override = default;
    void Say(std::string line) override { lines_.Print(line); }

    ConsoleLines& lines_;
};

// Prints each event of the control as "NAME: ARGUMENTS"; an external
// command keeps the line form "externalCommand: COMMAND PARAMETER".
class ConsoleEventSink final : public EventSink {
public:
    static ComPtr<ConsoleEventSink> Create(ConsoleLines& lines);

    HRESULT Invoke(DISPID member, const Guid& iid, LCID locale, uint16_t flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, uint32_t* argumentError) override;

    // The control reported its presentation loaded: it presents.
    bool Presenting() const { return loadsCompleted_ > 0; }
    // The loads the control reported complete.
    int LoadsCompleted() const { return loadsCompleted_; }
    // The control reported the load failed.
    bool LoadFailed() const { return loadFailed_; }

private:
    explicit ConsoleEventSink(ConsoleLines& lines) : lines_(lines) {}
    ~ConsoleEventSink() override = default;

    ConsoleLines& lines_;
    int loadsCompleted_ = 0;
    bool loadFailed_ = false;
};
