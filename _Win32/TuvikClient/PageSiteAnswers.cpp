/*
 * Passes the player's dialogs, navigation and output on to the page's site, with the texts as
 * BSTRs that live until the call returns. An answer other than S_OK counts as Cancel for Confirm
 * and Prompt and as failure for Navigate, but as Retry for the script error box.
 */
#include "_Win32/TuvikClient/PageSiteAnswers.h"

#include "_Win32/TuvikClient/ControlPlayerHost.h"

void PageSiteAnswers::Output(std::u16string_view text)
{
    site_->Output(BStr(text).Get());
}

void PageSiteAnswers::Alert(std::u16string_view title, std::u16string_view text)
{
    site_->Alert(BStr(title).Get(), BStr(text).Get());
}

bool PageSiteAnswers::Confirm(std::u16string_view title, std::u16string_view text)
{
    int32_t ok = 0;
    return site_->Confirm(BStr(title).Get(), BStr(text).Get(), &ok) == S_OK && ok != 0;
}

std::optional<std::u16string> PageSiteAnswers::Prompt(std::u16string_view text, std::u16string_view defaultText)
{
    BStr answer;
    // Compared with S_OK because S_FALSE, the answer for Cancel, is a success code too.
    if (site_->Prompt(BStr(text).Get(), BStr(defaultText).Get(), answer.Put()) != S_OK)
        return std::nullopt;
    const std::u16string_view view = answer.View();
    // A longer answer is cut to the limit. An empty answer given with OK is still a value, unlike
    // Cancel.
    return std::u16string(view.substr(0, ControlPlayerHost::kPromptAnswerLimit));
}

bool PageSiteAnswers::ScriptErrorBox(std::u16string_view title, std::u16string_view text)
{
    // Retry unless the page said Cancel.
    int32_t retry = 1;
    // A failed call returns before retry is read, so nothing the site stored there counts.
    if (site_->ScriptErrorBox(BStr(title).Get(), BStr(text).Get(), &retry) != S_OK)
        return true;
    return retry != 0;
}

bool PageSiteAnswers::Navigate(std::u16string_view url, int32_t flags, std::u16string_view target,
                               std::u16string_view postData, std::u16string_view headers)
{
    return site_->Navigate(BStr(url).Get(), flags, BStr(target).Get(), BStr(postData).Get(), BStr(headers).Get()) ==
           S_OK;
}

void PageSiteAnswers::Beep()
{
    site_->Beep();
}
