/*
 * Implements a byte string over one std::string, text_, with C-text habits: null reads as empty,
 * and indexes and counts out of range are clamped or answered with a default. Text from callers
 * enters through the assignments and Append, which refuse lengths beyond 32 bits before they touch
 * text_; the slicing methods build their results through Of. Wide text is turned into UTF-8 first.
 * The last methods fill text_ from string tables, the registry and system paths.
 */
#include "Common/Code/NarrowString.h"

#include "Common/Code/AsciiChar.h"
#include "Common/Code/CLocale.h"
#include "Common/Code/TextToLong.h"
#include "Common/Code/Utf8.h"
#include "Platform/Registry/RegistryString.h"
#include "Platform/Resources/StringTable.h"
#include "Platform/System/SystemPaths.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// Lengths are answered as 32-bit counts.
constexpr size_t kMaxLength = INT32_MAX;

// Building a string_view from a null pointer is undefined, so null becomes an empty view here.
std::string_view ViewOf(const char* text) noexcept { return text ? std::string_view(text) : std::string_view(); }

void CheckLength(size_t length)
{
    // GetLength casts the size to int32_t; a longer text would come back with a wrong length.
    if (length > kMaxLength)
        throw std::bad_alloc();
}

std::string WideToNarrow(const char16_t* wide)
{
    return wide ? Utf16ToUtf8Lossy(std::u16string_view(wide)) : std::string();
}

// Library comparisons promise only the sign of their result; callers are promised exactly -1, 0 or
// 1.
int32_t Sign(int value) noexcept { return (value > 0) - (value < 0); }

bool IsSeparator(char c) noexcept { return c == '/' || c == '\\'; }

// The formatter's output in the "C" locale; false when it refuses the format.
bool FormatInto(std::vector<char>& buffer, const char* format, va_list args, int& written)
{
    CLocaleScope cLocale;
    written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return written >= 0;
}

constexpr size_t kFirstFormatBuffer = 100;
// A string-table entry is read through a buffer of 512 bytes.
constexpr size_t kMaxLoadedLength = 511;

} // namespace

NarrowString::NarrowString(const char* text)
{
    *this = text;
}

NarrowString::NarrowString(const char16_t* wide)
{
    *this = wide;
}

NarrowString::~NarrowString() = default;

NarrowString& NarrowString::operator=(const char* text)
{
    const std::string_view view = ViewOf(text);
    CheckLength(view.size());
    text_.assign(view); // safe when the text is our own
    return *this;
}

NarrowString& NarrowString::operator=(const char16_t* wide)
{
    // Converted and checked in a local first, so that a throw leaves the old text in place.
    std::string converted = WideToNarrow(wide);
    CheckLength(converted.size());
    text_ = std::move(converted);
    return *this;
}

// Makes a NarrowString from part of an existing text; that part cannot exceed the limit, so no
// length is checked.
NarrowString NarrowString::Of(std::string_view text)
{
    NarrowString result;
    result.text_.assign(text);
    return result;
}

char NarrowString::GetAt(int32_t index) const noexcept
{
    return index >= 0 && index < GetLength() ? text_[static_cast<size_t>(index)] : '\0';
}

void NarrowString::MakeUpper() noexcept
{
    for (char& c : text_)
        c = AsciiUpper(c);
}

void NarrowString::TrimLeft()
{
    const auto first = std::find_if_not(text_.begin(), text_.end(), IsAsciiSpace);
    text_.erase(text_.begin(), first);
}

void NarrowString::TrimRight()
{
    const auto last = std::find_if_not(text_.rbegin(), text_.rend(), IsAsciiSpace);
    // base() of the reverse iterator is the position just after the last kept character: 2 for "ab
    // ".
    text_.erase(last.base(), text_.end());
}

int32_t NarrowString::Find(char character, int32_t start) const noexcept
{
    const size_t from = static_cast<size_t>(std::max(start, 0));
    if (character == '\0' || from >= text_.size())
        return kNarrowNotFound;
    const size_t found = text_.find(character, from);
    return found == std::string::npos ? kNarrowNotFound : static_cast<int32_t>(found);
}

int32_t NarrowString::Find(const char* text, int32_t start) const noexcept
{
    const size_t from = static_cast<size_t>(std::max(start, 0));
    // A start equal to the length is let through, unlike in the search for a character: an empty
    // search text is found there, at 3 in "abc".
    if (!text || from > text_.size())
        return kNarrowNotFound;
    const size_t found = text_.find(text, from);
    return found == std::string::npos ? kNarrowNotFound : static_cast<int32_t>(found);
}

int32_t NarrowString::ReverseFind(char character) const noexcept
{
    if (character == '\0')
        return kNarrowNotFound;
    const size_t found = text_.rfind(character);
    return found == std::string::npos ? kNarrowNotFound : static_cast<int32_t>(found);
}

int32_t NarrowString::Compare(const char* text) const noexcept
{
    return Sign(View().compare(ViewOf(text)));
}

int32_t NarrowString::CompareNoCase(const char* text) const noexcept
{
    const std::string_view other = ViewOf(text);
    const size_t common = std::min(text_.size(), other.size());
    for (size_t i = 0; i < common; ++i) {
        // Compared as unsigned bytes, as in Compare, so UTF-8 bytes from 0x80 up sort after ASCII.
        const auto a = static_cast<unsigned char>(AsciiLower(text_[i]));
        const auto b = static_cast<unsigned char>(AsciiLower(other[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    // Equal as far as both go: the shorter sorts first, so "abc" against "ABCD" gives -1.
    return Sign((text_.size() > other.size()) - (text_.size() < other.size()));
}

int32_t NarrowString::ToLong() const noexcept
{
    return TextToLong(text_, 10);
}

NarrowString NarrowString::Mid(int32_t start) const
{
    return Mid(start, GetLength());
}

NarrowString NarrowString::Mid(int32_t start, int32_t count) const
{
    const size_t from = static_cast<size_t>(std::max(start, 0));
    // substr throws for a position past the end; this answers with the empty text instead.
    if (from >= text_.size())
        return NarrowString();
    return Of(View().substr(from, static_cast<size_t>(std::max(count, 0))));
}

NarrowString NarrowString::Left(int32_t count) const
{
    return Of(View().substr(0, static_cast<size_t>(std::max(count, 0))));
}

NarrowString NarrowString::Right(int32_t count) const
{
    // Capping the count at the length keeps the subtraction below from wrapping under zero:
    // Right(9) of "hello" is all of it, Right(2) starts at 3.
    const size_t kept = std::min(static_cast<size_t>(std::max(count, 0)), text_.size());
    return Of(View().substr(text_.size() - kept));
}

void NarrowString::Append(std::string_view text)
{
    CheckLength(text_.size() + text.size());
    text_.append(text); // safe when the text is our own
}

NarrowString& NarrowString::operator+=(const NarrowString& other)
{
    Append(other.text_);
    return *this;
}

NarrowString& NarrowString::operator+=(const char* text)
{
    Append(ViewOf(text));
    return *this;
}

NarrowString& NarrowString::operator+=(char character)
{
    if (character != '\0')
        Append(std::string_view(&character, 1));
    return *this;
}

NarrowString operator+(const NarrowString& a, const NarrowString& b)
{
    NarrowString result(a);
    result += b;
    return result;
}

NarrowString operator+(const NarrowString& a, const char* b)
{
    NarrowString result(a);
    result += b;
    return result;
}

NarrowString operator+(const char* a, const NarrowString& b)
{
    NarrowString result(a);
    result += b;
    return result;
}

// Formats into a separate buffer, so the arguments may be out's own text.
void NarrowString::Format(NarrowString& out, const char* format, ...)
{
    if (!format) {
        out.Empty();
        return;
    }
    std::vector<char> buffer(kFirstFormatBuffer);
    va_list args;
    va_start(args, format);
    // The first pass uses up args, so a second pass needs its own copy, taken beforehand.
    va_list retry;
    va_copy(retry, args);
    int written = 0;
    bool formatted = FormatInto(buffer, format, args, written);
    va_end(args);
    // written leaves out the closing zero: 99 characters fit the first 100 bytes, 100 call for a
    // second pass with 101.
    if (formatted && static_cast<size_t>(written) >= buffer.size()) {
        // retry must be ended on every path, also when the resize throws.
        try {
            buffer.resize(static_cast<size_t>(written) + 1);
        } catch (...) {
            va_end(retry);
            throw;
        }
        formatted = FormatInto(buffer, format, retry, written);
    }
    va_end(retry);
    out = formatted ? buffer.data() : "";
}

bool NarrowString::LoadString(const StringTable* module, uint32_t id)
{
    const char* found = module ? module->Find(id) : nullptr;
    std::string_view text = ViewOf(found);
    if (text.size() > kMaxLoadedLength) {
        // Keep whole UTF-8 characters: back up over continuation bytes.
        size_t cut = kMaxLoadedLength;
        // text[cut] is the first byte dropped. If a three-byte character lies at 510 to 512, byte
        // 511 is a continuation byte, and the cut moves back to 510, dropping the character whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut);
    }
    text_.assign(text);
    // An id whose text is empty still counts as found.
    return found != nullptr;
}

void NarrowString::TrimTrailingBackslash() noexcept
{
    if (text_.size() > 1 && IsSeparator(text_.back()))
        text_.pop_back();
}

void NarrowString::SetTempPath()
{
    text_ = TemporaryDirectoryPath();
}

bool NarrowString::SetProgramFilesDir()
{
    std::string directory;
    // Read into a local, so that a failed read leaves text_ as it was.
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                            260, directory))
        return false;
    text_ = std::move(directory);
    return true;
}

PathString NarrowString::GetDirectoryPart() const
{
    const size_t last = text_.find_last_of("/\\");
    // The separator stays: "/usr/lib/a.so" gives "/usr/lib/", and a bare file name gives the empty
    // path.
    return PathString(last == std::string::npos ? NarrowString() : Of(View().substr(0, last + 1)));
}

void NarrowString::SetModuleFileName(const void* module)
{
    text_ = ModuleFilePath(module);
}
