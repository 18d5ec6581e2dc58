/*
 * Adapts the COM site interface to the control's own page interface, so callers pass string views
 * and need not make a BStr themselves. One site is held for the object's whole life.
 */
#pragma once
// The page's answers for the player, taken from its client site's
// ITuvikPageSite.
#include "Platform/Com/ComPtr.h"
#include "Client/Control/IControlPage.h"
#include "Client/Control/ITuvikPageSite.h"

class PageSiteAnswers : public IControlPage {
public:
    explicit PageSiteAnswers(ComPtr<ITuvikPageSite> site) : site_(std::move(site)) {}

    void Output(std::u16string_view text) override;
    bool Navigate(std::u16string_view url, int32_t flags, std::u16string_view target, std::u16string_view postData,
                  std::u16string_view headers) override;
    void Beep() override;
    void ScriptError(std::u16string_view file, int32_t line, std::u16string_view message) override;
    void PreferencesStarted(std::u16string_view program) override;

private:
    // Each method calls through it unchecked, so the constructor needs a site that is not null.
    const ComPtr<ITuvikPageSite> site_;
};
