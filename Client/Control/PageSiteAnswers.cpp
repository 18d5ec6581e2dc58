/*
 * Forwards the player's requests to the page's site object, wrapping each text in a temporary BStr
 * that lives until the call returns.
 */
#include "Client/Control/PageSiteAnswers.h"

void PageSiteAnswers::Output(std::u16string_view text)
{
    site_->Output(BStr(text).Get());
}

bool PageSiteAnswers::Navigate(std::u16string_view url, int32_t flags, std::u16string_view target,
                               std::u16string_view postData, std::u16string_view headers)
{
    // Only S_OK counts as done; S_FALSE, though a success code in COM, answers false as well.
    return site_->Navigate(BStr(url).Get(), flags, BStr(target).Get(), BStr(postData).Get(), BStr(headers).Get()) ==
           S_OK;
}

void PageSiteAnswers::Beep()
{
    site_->Beep();
}

void PageSiteAnswers::ScriptError(std::u16string_view file, int32_t line, std::u16string_view message)
{
    site_->ScriptError(BStr(file).Get(), line, BStr(message).Get());
}

void PageSiteAnswers::PreferencesStarted(std::u16string_view program)
{
    site_->PreferencesStarted(BStr(program).Get());
}
