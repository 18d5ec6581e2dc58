/*
 * Keeps UTF-16 text in one reference-counted block, a 12-byte header with the characters right
 * behind it, and text_ points at the characters. Copying a string only adds a share; an edit of
 * the characters goes through MakeUnique or SetLength, which first move a shared text into a block
 * of its own. Strings of length zero point at one static buffer that is neither counted nor freed,
 * so code that changes a count rules it out first. narrow_ caches the 8-bit copy that GetNarrow
 * makes, and operations that change the text drop it.
 */
#include "Common/Code/WideString.h"

#include "Common/Code/CLocale.h"

#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kBufferMarker = 0xF00D;

// The block starts with this header; the text follows it directly.
struct BufferHeader {
    uint32_t marker;
    int32_t count;   // changed atomically: strings may cross threads
    int32_t size;    // bytes of text including the terminating zero
};
static_assert(sizeof(BufferHeader) == 12);

struct EmptyBuffer {
    BufferHeader header;
    char16_t zero;
};
// Size 2 is the zero alone, which makes the length 2 / 2 - 1 = 0. The count stays 0 because no
// holder adds itself.
EmptyBuffer g_emptyBuffer = {{kBufferMarker, 0, 2}, 0};

char16_t* EmptyText() noexcept { return &g_emptyBuffer.zero; }

// Valid only for a pointer to the first character of a buffer; a pointer into the middle of a text
// would give a false header.
BufferHeader* HeaderOf(const char16_t* text) noexcept
{
    return reinterpret_cast<BufferHeader*>(
        reinterpret_cast<char*>(const_cast<char16_t*>(text)) - sizeof(BufferHeader));
}

// Largest length whose size and capacity still fit the 32-bit size field.
constexpr int32_t kMaxLength = (INT32_MAX - 0x2000) / 2;

int32_t SizeOfLength(int32_t length)
{
    if (length < 0 || length > kMaxLength)
        throw std::bad_alloc();
    return 2 * length + 2;
}

char16_t* AllocBuffer(int32_t length)
{
    const int32_t size = SizeOfLength(length);
    void* block = std::malloc(sizeof(BufferHeader) + static_cast<size_t>(WideString::BufferCapacity(size)));
    if (!block)
        throw std::bad_alloc();
    auto* header = static_cast<BufferHeader*>(block);
    header->marker = kBufferMarker;
    header->count = 1;
    header->size = size;
    return reinterpret_cast<char16_t*>(header + 1);
}

// Unshared buffers only. Reallocates when the capacity class changes.
char16_t* ResizeBuffer(char16_t* text, int32_t length)
{
    BufferHeader* header = HeaderOf(text);
    const int32_t newSize = SizeOfLength(length);
    const int32_t newCapacity = WideString::BufferCapacity(newSize);
    // Lengths of 8 and 14 need 18 and 30 bytes, both in the 32-byte class, so only the size field
    // changes. When realloc fails the old block is untouched and the caller's text_ still points
    // at it.
    if (newCapacity != WideString::BufferCapacity(header->size)) {
        void* block = std::realloc(header, sizeof(BufferHeader) + static_cast<size_t>(newCapacity));
        if (!block)
            throw std::bad_alloc();
        header = static_cast<BufferHeader*>(block);
    }
    header->size = newSize;
    return reinterpret_cast<char16_t*>(header + 1);
}

int32_t AddCount(BufferHeader* header, int32_t delta) noexcept
{
    // fetch_add gives the count before the change, so delta is added to return the new one. The
    // ordering makes a sharer's earlier accesses visible to the one that reaches 0 and frees the
    // block.
    return std::atomic_ref<int32_t>(header->count).fetch_add(delta, std::memory_order_acq_rel) + delta;
}

// Lets go of one share; the last one frees the block. A string that copies
// out of a shared buffer lets go this way too: when the other sharer let go
// at the same moment, this is the last share.
void ReleaseShare(BufferHeader* header) noexcept
{
    if (AddCount(header, -1) == 0)
        std::free(header);
}

int32_t LoadCount(const BufferHeader* header) noexcept
{
    return std::atomic_ref<int32_t>(const_cast<BufferHeader*>(header)->count).load(std::memory_order_acquire);
}

int32_t ResolveLength(const char16_t* text, int32_t length) noexcept
{
    if (!text)
        return 0;
    // A negative length other than kWideToTerminator counts as 0, and a null text is 0 whatever
    // length came with it.
    return length == kWideToTerminator ? TextLength(text) : (length < 0 ? 0 : length);
}

int32_t ResolveNarrowLength(const char* text, int32_t length) noexcept
{
    if (!text)
        return 0;
    return length == kWideToTerminator ? NarrowTextLength(text) : (length < 0 ? 0 : length);
}

char16_t FoldAscii(char16_t c) noexcept { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool IsAsciiSpace(char16_t c) noexcept { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

} // namespace

int32_t TextLength(const char16_t* text) noexcept
{
    if (!text)
        return 0;
    const char16_t* end = text;
    while (*end)
        ++end;
    const auto length = end - text;
    return length > kMaxLength ? kMaxLength : static_cast<int32_t>(length);
}

int32_t NarrowTextLength(const char* text) noexcept
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    return length > static_cast<size_t>(kMaxLength) ? kMaxLength : static_cast<int32_t>(length);
}

void CopyWide(char16_t* dest, const char16_t* source, int32_t count) noexcept
{
    if (count > 0)
        std::memmove(dest, source, static_cast<size_t>(count) * sizeof(char16_t));
}

void WidenCopy(char16_t* dest, const char* source, int32_t count) noexcept
{
    // The step through unsigned char turns bytes from 0x80 up into U+0080 to U+00FF and not into
    // sign-extended values such as 0xFFE9.
    for (int32_t i = 0; i < count; ++i)
        dest[i] = static_cast<unsigned char>(source[i]);
}

// Rounds a byte size up to a class that is strictly larger: 100 gives (100 + 64) & ~63 = 128, and
// 64 gives 128 as well. From 2048 bytes on the classes are 4096 apart, so repeated small appends
// seldom reallocate.
int32_t WideString::BufferCapacity(int32_t size) noexcept
{
    if (size < 16)
        return 16;
    if (size < 32)
        return 32;
    if (size < 2048)
        return (size + 0x40) & ~0x3F;
    return static_cast<int32_t>((static_cast<int64_t>(size) + 0x1000) & ~int64_t{0xFFF});
}

WideString::WideString() noexcept : text_(EmptyText()) {}

WideString::WideString(const char16_t* text, int32_t length) : text_(EmptyText())
{
    Assign(text, length);
}

WideString::WideString(const char* narrow, int32_t length) : text_(EmptyText())
{
    Assign(narrow, length);
}

WideString::WideString(std::u16string_view text) : text_(EmptyText())
{
    if (text.size() > static_cast<size_t>(kMaxLength))
        throw std::bad_alloc();
    Assign(text.data(), static_cast<int32_t>(text.size()));
}

WideString::WideString(const char16_t* a, int32_t lengthA, const char16_t* b, int32_t lengthB)
    : text_(EmptyText())
{
    // A null text or a length of zero or below makes that side empty, and the other side alone
    // becomes the value.
    if (!a || lengthA <= 0) {
        Assign(b, lengthB < 0 ? 0 : lengthB);
        return;
    }
    if (!b || lengthB <= 0) {
        Assign(a, lengthA);
        return;
    }
    if (static_cast<int64_t>(lengthA) + lengthB > kMaxLength)
        throw std::bad_alloc();
    text_ = AllocBuffer(lengthA + lengthB);
    CopyWide(text_, a, lengthA);
    CopyWide(text_ + lengthA, b, lengthB);
    text_[lengthA + lengthB] = 0;
}

WideString::WideString(const WideString& other) noexcept : text_(other.text_)
{
    AddRefBuffer();
}

WideString::WideString(WideString&& other) noexcept : text_(other.text_)
{
    // The share moves over with the pointer, so the count is unchanged; the source is left as a
    // usable empty string.
    other.text_ = EmptyText();
    other.DropNarrow();
}

WideString::~WideString()
{
    Release();
}

WideString& WideString::operator=(const WideString& other) noexcept
{
    // Equal pointers cover self-assignment and strings that already share the block; the text and
    // its narrow copy then stay as they are.
    if (text_ != other.text_) {
        Release();
        text_ = other.text_;
        AddRefBuffer();
    }
    return *this;
}

WideString& WideString::operator=(WideString&& other) noexcept
{
    // Without this test a self-move would release the text and leave the string empty.
    if (this != &other) {
        Release();
        text_ = other.text_;
        other.text_ = EmptyText();
        other.DropNarrow();
    }
    return *this;
}

void WideString::AddRefBuffer() const noexcept
{
    if (text_ != EmptyText())
        AddCount(HeaderOf(text_), 1);
}

void WideString::DropNarrow() const noexcept
{
    std::free(narrow_);
    narrow_ = nullptr;
}

// Leaves a valid empty string behind, so it may be called repeatedly, and an assignment can take
// over another buffer right after it.
void WideString::Release() noexcept
{
    if (text_ != EmptyText()) {
        ReleaseShare(HeaderOf(text_));
        text_ = EmptyText();
    }
    DropNarrow();
}

void WideString::Assign(const char16_t* text, int32_t length)
{
    length = ResolveLength(text, length);
    if (text != text_ || length != GetLength()) {
        if (text >= text_ && text <= text_ + GetLength() && text_ != EmptyText()) {
            // A piece of our own text: copy it out before the buffer changes.
            WideString copy(text, length);
            *this = std::move(copy);
            return;
        }
        SetLength(length);
        if (length > 0)
            CopyWide(text_, text, length);
    }
    DropNarrow();
}

void WideString::Assign(const char* narrow, int32_t length)
{
    length = ResolveNarrowLength(narrow, length);
    SetLength(length);
    if (length > 0)
        WidenCopy(text_, narrow, length);
    DropNarrow();
}

int32_t WideString::GetLength() const noexcept
{
    // The size counts bytes with the terminator: "abc" has size 8, and 8 / 2 - 1 = 3. Zeros inside
    // the text count as characters.
    return HeaderOf(text_)->size / 2 - 1;
}

int32_t WideString::GetBufferSize() const noexcept
{
    return HeaderOf(text_)->size;
}

int32_t WideString::GetShareCount() const noexcept
{
    return LoadCount(HeaderOf(text_));
}

bool WideString::UsesSharedEmptyBuffer() const noexcept
{
    return text_ == EmptyText();
}

// The copy is made on first use and kept until the text changes. This string owns it, so the
// pointer must not be freed by the caller or used after a change. Only the low byte of each unit
// survives: U+0141 turns into 0x41, 'A'.
const char* WideString::GetNarrow() const
{
    if (!narrow_) {
        const int32_t length = GetLength();
        char* narrow = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
        if (!narrow)
            throw std::bad_alloc();
        for (int32_t i = 0; i < length; ++i)
            narrow[i] = static_cast<char>(text_[i] & 0xFF);
        narrow[length] = 0;
        narrow_ = narrow;
    }
    return narrow_;
}

char16_t* WideString::MakeUnique()
{
    const int32_t length = GetLength();
    // The length test keeps the uncounted empty buffer out of the share handling. Copying length +
    // 1 units brings the terminator along.
    if (length > 0 && LoadCount(HeaderOf(text_)) > 1) {
        char16_t* copy = AllocBuffer(length);
        CopyWide(copy, text_, length + 1);
        ReleaseShare(HeaderOf(text_));
        text_ = copy;
    }
    // The caller may write through the returned pointer, so the narrow copy goes now. A GetNarrow
    // call before the writing ends would cache the old characters.
    DropNarrow();
    return text_;
}

char16_t* WideString::GetBufferAt(int32_t index)
{
    return MakeUnique() + index;
}

// The block has no header in front, so it goes back through FreeDuplicate and cannot serve as a
// string's buffer.
char16_t* WideString::Duplicate() const
{
    const int32_t length = GetLength();
    auto* block = static_cast<char16_t*>(std::malloc(static_cast<size_t>(SizeOfLength(length))));
    if (!block)
        throw std::bad_alloc();
    CopyWide(block, text_, length);
    block[length] = 0;
    return block;
}

void WideString::FreeDuplicate(char16_t* block) noexcept
{
    std::free(block);
}

// Keeps the characters up to the shorter of both lengths and writes the terminator; those added by
// growth are uninitialised until the caller fills them. A negative length changes nothing, and 0
// returns to the shared empty buffer.
void WideString::SetLength(int32_t length)
{
    if (length < 0)
        return;
    if (length == 0) {
        Release();
        return;
    }
    const int32_t oldLength = GetLength();
    if (text_ == EmptyText()) {
        text_ = AllocBuffer(length);
    } else if (length == oldLength) {
        MakeUnique();
    } else if (LoadCount(HeaderOf(text_)) < 2) {
        // A count below 2 means that only this string holds the block, so realloc may move it
        // without leaving another string with a dangling pointer.
        text_ = ResizeBuffer(text_, length);
    } else {
        char16_t* fresh = AllocBuffer(length);
        CopyWide(fresh, text_, oldLength < length ? oldLength : length);
        ReleaseShare(HeaderOf(text_));
        text_ = fresh;
    }
    text_[length] = 0;
    DropNarrow();
}

void WideString::Append(const char16_t* text, int32_t length)
{
    length = ResolveLength(text, length);
    if (GetLength() == 0) {
        Assign(text, length);
        return;
    }
    if (length <= 0)
        return;
    const int32_t oldLength = GetLength();
    if (static_cast<int64_t>(oldLength) + length > kMaxLength)
        throw std::bad_alloc();
    // The text may be our own: find it again after the buffer moves.
    const bool own = text >= text_ && text <= text_ + oldLength;
    // Kept as an offset because SetLength may move or free the block. Appending "ab" to itself
    // gives offset 0, then copies 2 units from the start of the new block.
    const ptrdiff_t offset = own ? text - text_ : 0;
    SetLength(oldLength + length);
    CopyWide(text_ + oldLength, own ? text_ + offset : text, length);
}

WideString& WideString::operator+=(const WideString& other)
{
    if (GetLength() == 0)
        *this = other;
    else if (other.GetLength() > 0)
        Append(other.text_, other.GetLength());
    return *this;
}

WideString& WideString::AppendText(const char16_t* text)
{
    Append(text, kWideToTerminator);
    return *this;
}

WideString& WideString::AppendNarrow(const char* text)
{
    return *this += WideString(text);
}

void WideString::MakeUpper()
{
    char16_t* p = MakeUnique();
    for (int32_t i = 0, n = GetLength(); i < n; ++i)
        if (p[i] >= u'a' && p[i] <= u'z')
            p[i] = static_cast<char16_t>(p[i] - 32);
}

void WideString::MakeLower()
{
    char16_t* p = MakeUnique();
    for (int32_t i = 0, n = GetLength(); i < n; ++i)
        p[i] = FoldAscii(p[i]);
}

bool WideString::Equals(const char16_t* text, int32_t length, bool caseSensitive) const noexcept
{
    length = ResolveLength(text, length);
    if (length != GetLength())
        return false;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t a = text_[i];
        const char16_t b = text[i];
        if (caseSensitive ? a != b : FoldAscii(a) != FoldAscii(b))
            return false;
    }
    return true;
}

bool WideString::Equals(const WideString& other, bool caseSensitive) const noexcept
{
    return Equals(other.text_, other.GetLength(), caseSensitive);
}

bool WideString::EqualsNarrowText(const char* text) const
{
    return Equals(WideString(text), true);
}

// Orders by bytes, not by character value: U+0100 comes before 'a', because its low byte 0x00 is
// below 0x61. The terminator puts "ab" before "abc".
bool WideString::operator<(const WideString& other) const noexcept
{
    const int32_t shorter = GetLength() < other.GetLength() ? GetLength() : other.GetLength();
    // Little-endian bytes: low byte first, then high byte; the terminator takes part.
    for (int32_t i = 0; i <= shorter; ++i) {
        const char16_t a = text_[i];
        const char16_t b = other.text_[i];
        if ((a & 0xFF) != (b & 0xFF))
            return (a & 0xFF) < (b & 0xFF);
        if ((a >> 8) != (b >> 8))
            return (a >> 8) < (b >> 8);
    }
    return false;
}

int32_t WideString::ReverseFind(char character) const noexcept
{
    const auto wanted = static_cast<char16_t>(static_cast<unsigned char>(character));
    for (int32_t i = GetLength() - 1; i >= 0; --i)
        if (text_[i] == wanted)
            return i;
    return kWideNotFound;
}

// Compares code units directly, each text up to its first zero. For texts
// below 256 this is the narrow substring search; for others it never matches
// on a truncated character.
int32_t WideString::Find(const WideString& pattern) const noexcept
{
    const std::u16string_view haystack(text_);
    const std::u16string_view needle(pattern.text_);
    // An empty pattern is found at 0.
    const size_t at = haystack.find(needle);
    return at == std::u16string_view::npos ? kWideNotFound : static_cast<int32_t>(at);
}

WideString WideString::Mid(int32_t start, int32_t count) const
{
    const int32_t length = GetLength();
    if (length == 0 || start < 0 || start >= length)
        return WideString();
    // Comparing with length - start avoids the sum of start and count, which could overflow:
    // length 5, start 3 and count 10 give 2.
    if (count == kWideToTerminator || count > length - start)
        count = length - start;
    if (count <= 0)
        return WideString();
    if (start == 0 && count == length)
        return *this;
    return WideString(text_ + start, count);
}

WideString operator+(const WideString& a, const WideString& b)
{
    return WideString(a.text_, a.GetLength(), b.text_, b.GetLength());
}

void WideString::Format(WideString& out, const char* format, ...)
{
    std::vector<char> buffer(512);
    for (;;) {
        va_list args;
        // vsnprintf uses up the argument list, so each pass starts it again.
        va_start(args, format);
        int written;
        {
            CLocaleScope cLocale;
            written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
        }
        va_end(args);
        if (written < 0) {
            out.Release();
            return;
        }
        // The result leaves out the terminator, so it must be smaller than the buffer: 512
        // characters do not fit in 512 bytes, and a pass with 2048 follows. out changes only after
        // formatting, so an argument may point into its text.
        if (static_cast<size_t>(written) < buffer.size()) {
            out.Assign(buffer.data(), written);
            return;
        }
        if (buffer.size() > static_cast<size_t>(kMaxLength))
            throw std::bad_alloc();
        buffer.resize(buffer.size() * 4);
    }
}

// Optional white space, an optional sign, decimal digits; 0 when no number
// can be read. Digits are ASCII only, so no character is misread through its
// low byte. Values beyond 32 bits saturate.
int32_t WideString::ToLong() const noexcept
{
    const char16_t* p = text_;
    while (IsAsciiSpace(*p))
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-')
        negative = *p++ == u'-';
    int64_t value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        // Held at 2147483648, one above INT32_MAX, so that "-2147483648" is read exactly and
        // "-99999999999" saturates to the same value; a positive number is cut to 2147483647
        // below.
        if (value > int64_t{INT32_MAX} + 1)
            value = int64_t{INT32_MAX} + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}
