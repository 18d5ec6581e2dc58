#pragma once
// The 8-bit string of the code the engine, the installer and the applet
// share. Copies are deep. The text never holds a zero byte: every length is
// the length of the C text. Indexes count bytes from 0; searches answer -1
// when nothing is found. Wide text converts through UTF-8, the 8-bit
// encoding of this platform's file names.
#include <cstdint>
#include <string>
#include <string_view>

class PathString;
class StringTable;

constexpr int32_t kNarrowNotFound = -1;

class NarrowString {
public:
    NarrowString() = default;
    NarrowString(const NarrowString& other) = default;
    NarrowString(NarrowString&& other) noexcept = default;
    // A null text gives the empty string.
    NarrowString(const char* text);
    NarrowString(const char16_t* wide);
    virtual ~NarrowString();

    NarrowString& operator=(const NarrowString& other) = default;
    NarrowString& operator=(NarrowString&& other) noexcept = default;
    NarrowString& operator=(const char* text);
    NarrowString& operator=(const char16_t* wide);

    int32_t GetLength() const noexcept { return static_cast<int32_t>(text_.size()); }
    bool IsEmpty() const noexcept { return text_.empty(); }
    const char* GetText() const noexcept { return text_.c_str(); }
    std::string_view View() const noexcept { return text_; }
    // Length 0; the storage stays for the next text.
    void Empty() noexcept { text_.clear(); }
    // The byte at the index; 0 for an index outside the text.
    char GetAt(int32_t index) const noexcept;
    char operator[](int32_t index) const noexcept { return GetAt(index); }

    void MakeUpper() noexcept;  // 'a' to 'z' only
    void TrimLeft();
    void TrimRight();

    // A negative start counts as 0.
    int32_t Find(char character, int32_t start = 0) const noexcept;
    int32_t Find(const char* text, int32_t start = 0) const noexcept;
    int32_t ReverseFind(char character) const noexcept;
    // Byte order, as -1, 0 or 1; a null text compares as the empty text.
    int32_t Compare(const char* text) const noexcept;
    // The same with 'A' to 'Z' lowered on both sides.
    int32_t CompareNoCase(const char* text) const noexcept;
    // A decimal number as strtol reads it; beyond 32 bits it saturates.
    int32_t ToLong() const noexcept;

    // Starts and counts are clamped to the text.
    NarrowString Mid(int32_t start) const;
    NarrowString Mid(int32_t start, int32_t count) const;
    NarrowString Left(int32_t count) const;
    NarrowString Right(int32_t count) const;

    NarrowString& operator+=(const NarrowString& other);
    NarrowString& operator+=(const char* text);
    // Appending the zero byte changes nothing: it would end the text.
    NarrowString& operator+=(char character);
    friend NarrowString operator+(const NarrowString& a, const NarrowString& b);
    friend NarrowString operator+(const NarrowString& a, const char* b);
    friend NarrowString operator+(const char* a, const NarrowString& b);

    // printf into out, numbers in the "C" locale; the text ends at the first
    // zero byte produced. A format the C library refuses leaves out empty.
    static void Format(NarrowString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The module's string of that id, at most 511 bytes (cut at a character
    // boundary). True when the table has the id; the text is empty when not.
    bool LoadString(const StringTable* module, uint32_t id);

    // Paths. '/' is the separator here; '\' is taken as one too.
    // Removes one trailing separator, but never the whole of a root "/".
    void TrimTrailingBackslash() noexcept;
    // The temporary directory, ending with a separator.
    void SetTempPath();
    // The machine's program files directory (value "ProgramFilesDir" of
    // HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Windows\CurrentVersion", a
    // REG_SZ of at most 259 bytes); false and unchanged when it is missing.
    bool SetProgramFilesDir();
    // Everything up to and including the last separator: the directory.
    PathString GetDirectoryPart() const;
    // The file name of the module that holds the address (any function or
    // object of it); with none, of the module that holds the engine's code.
    // Empty when no module holds it.
    void SetModuleFileName(const void* module = nullptr);

private:
    static NarrowString Of(std::string_view text);
    void Append(std::string_view text);

    std::string text_;
};

#include "Common/Code/PathString.h"
