/*
 * Builds the fixed table that ties key names to codes and looks rows up in it. Three name lists
 * are joined at compile time, and a name's place in its list decides its code. Rows hands out the
 * whole table and FindByCode searches it; both return pointers into static storage that the caller
 * must not free.
 */
#include "Core/DOM/KeyNameTable.h"

#include <array>

namespace {

constexpr int32_t kFirstOtherCode = 91;

constexpr const char16_t* kDigitNames[] = {u"zero", u"one", u"two",   u"three", u"four",
                                           u"five", u"six", u"seven", u"eight", u"nine"};
constexpr const char16_t* kLetterNames[] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I",
                                            u"J", u"K", u"L", u"M", u"N", u"O", u"P", u"Q", u"R",
                                            u"S", u"T", u"U", u"V", u"W", u"X", u"Y", u"Z"};
// Order matters here: the code is 91 plus the index, so "back" is 91, "space" (index 9) is 100,
// "F1" (index 40) is 131 and "quote" (index 82) is 173. Inserting a name in the middle shifts the
// code of every name after it.
constexpr const char16_t* kOtherNames[] = {
    u"back",      u"tab",       u"clear",    u"return",   u"shift",    u"control",      u"pause",
    u"capital",   u"escape",    u"space",    u"prior",    u"next",     u"end",          u"home",
    u"left",      u"up",        u"right",    u"down",     u"select",   u"print",        u"snapshot",
    u"insert",    u"delete",    u"help",     u"numpad0",  u"numpad1",  u"numpad2",      u"numpad3",
    u"numpad4",   u"numpad5",   u"numpad6",  u"numpad7",  u"numpad8",  u"numpad9",      u"multiply",
    u"add",       u"separator", u"subtract", u"decimal",  u"divide",   u"F1",           u"F2",
    u"F3",        u"F4",        u"F5",       u"F6",       u"F7",       u"F8",           u"F9",
    u"F10",       u"F11",       u"F12",      u"F13",      u"F14",      u"F15",          u"F16",
    u"F17",       u"F18",       u"F19",      u"F20",      u"F21",      u"F22",          u"F23",
    u"F24",       u"numLock",   u"scroll",   u"lshift",   u"rshift",   u"lcontrol",     u"rcontrol",
    u"lmenu",     u"rmenu",     u"semicolon", u"equals",  u"comma",    u"minus",        u"period",
    u"forwardslash", u"tilde",  u"openbracket", u"backwardslash", u"closebracket", u"quote",
};

// 10 + 26 + 83 = 119. With fewer names than kRowCount the last rows would keep a null name, so a
// new name needs a new count too.
static_assert(std::size(kDigitNames) + std::size(kLetterNames) + std::size(kOtherNames) == KeyNameTable::kRowCount);

constexpr std::array<KeyNameRow, KeyNameTable::kRowCount> MakeRows()
{
    std::array<KeyNameRow, KeyNameTable::kRowCount> rows{};
    size_t at = 0;
    for (size_t i = 0; i < std::size(kDigitNames); ++i)
        rows[at++] = {kDigitNames[i], static_cast<int32_t>(u'0' + i)};
    for (size_t i = 0; i < std::size(kLetterNames); ++i)
        rows[at++] = {kLetterNames[i], static_cast<int32_t>(u'A' + i)};
    // Appending the lists in this sequence keeps the codes ascending: 48 to 57, 65 to 90, then 91
    // to 173.
    for (size_t i = 0; i < std::size(kOtherNames); ++i)
        rows[at++] = {kOtherNames[i], kFirstOtherCode + static_cast<int32_t>(i)};
    return rows;
}

constexpr std::array<KeyNameRow, KeyNameTable::kRowCount> kRows = MakeRows();

} // namespace

const KeyNameRow* KeyNameTable::Rows()
{
    return kRows.data();
}

const KeyNameRow* KeyNameTable::FindByCode(int32_t code)
{
    // Codes are unique, so the first match is the only one. Codes in the gap from 58 to 64 match
    // no row and give null.
    for (const KeyNameRow& row : kRows)
        if (row.code == code)
            return &row;
    return nullptr;
}
