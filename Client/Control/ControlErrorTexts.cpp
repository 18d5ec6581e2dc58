/*
 * Chooses the texts for an error code. The full text is the error's own, or else one looked up by
 * code; the page shows that text only for the listed codes and the general text for the others.
 * The short text is the page text with the link line added.
 */
#include "Client/Control/ControlErrorTexts.h"

#include "Common/Code/Utf8.h"
#include "Client/Control/ControlStrings.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {
constexpr std::array<uint32_t, 8> kOwnTextCodes = {0x800438BBu, 0x80043A99u, 0x80044294u, 0x80044E2Cu,
                                                   0x80044E2Du, 0x80044E2Eu, 0x80044E2Fu, 0x80044E3Au};
// The control's own codes: their low word is the id of their text.
constexpr uint32_t kFirstControlCode = 0x80044E20u;
constexpr uint32_t kLastControlCode = 0x80044E3Au;
constexpr const char16_t* kLastResort = u"A Fatal Error Occurred";

// Empty only when the table has no such id, so callers can tell a missing entry from an empty
// text.
std::optional<std::u16string> Lookup(const StringTable& table, uint32_t id)
{
    const char* text = table.Find(id);
    if (!text)
        return std::nullopt;
    std::u16string wide;
    TryUtf8ToUtf16(text, wide);
    return wide;
}

std::u16string GeneralText(const StringTable& table)
{
    return Lookup(table, kStringGeneralError).value_or(kLastResort);
}

std::u16string CodeText(const StringTable& table, HRESULT code)
{
    const uint32_t value = static_cast<uint32_t>(code);
    // Another module's code says nothing by its low word here.
    if (value >= kFirstControlCode && value <= kLastControlCode)
        if (std::optional<std::u16string> text = Lookup(table, value & 0xFFFFu))
            return *text;
    return GeneralText(table);
}
} // namespace

bool ShowsItsOwnText(HRESULT code)
{
    return std::find(kOwnTextCodes.begin(), kOwnTextCodes.end(), static_cast<uint32_t>(code)) != kOwnTextCodes.end();
}

ControlErrorTexts MakeControlErrorTexts(HRESULT code, std::u16string_view ownText, const StringTable& table)
{
    ControlErrorTexts texts;
    texts.text = ownText.empty() ? CodeText(table, code) : std::u16string(ownText);
    texts.pageText = ShowsItsOwnText(code) ? texts.text : GeneralText(table);
    // A missing link line adds nothing, leaving the short text equal to the page text.
    texts.shortText = texts.pageText + Lookup(table, kStringErrorLinkLine).value_or(u"");
    return texts;
}

ControlErrorTexts MakeControlErrorTexts(HRESULT code, std::u16string_view ownText)
{
    return MakeControlErrorTexts(code, ownText, ControlStringTable());
}
