/*
 * Expands a printf-style format without handing that format to the C library. FormatLogText walks
 * it once, parses each conversion into a Spec and gives that, with the next argument in order, to
 * AppendOne, which checks the argument's recorded kind before it formats. Numbers and pointers go
 * through snprintf with a format rebuilt here, whose conversion fits the type passed; text is cut
 * and padded by hand. Whatever cannot be matched becomes a marker in the output instead of an
 * error.
 */
#include "Common/Code/LogArgument.h"

#include "Common/Code/CLocale.h"

#include <cstdio>
#include <string>

namespace {

constexpr char16_t kMismatch[] = u"<?>";

// One conversion's parts, kept as text so that they can be joined into a new format. For "%-8.3f"
// they are "-", "8", ".3" and 'f'.
struct Spec {
    std::string flags;
    std::string width;
    std::string precision; // with its dot, or empty
    bool wide64 = false;
    char conversion = 0;
};

bool IsFlag(char16_t c) { return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void AppendNarrow(std::u16string& out, const char* text, int length)
{
    // Going through unsigned char widens byte 0xE9 to 0x00E9; a signed char would become 0xFFE9.
    for (int i = 0; i < length; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
}

void AppendPrintf(std::u16string& out, const std::string& format, auto value)
{
    char buffer[512];
    int written;
    {
        CLocaleScope cLocale;
        written = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    }
    // snprintf answers the length it wanted, which can exceed the buffer, so at most the 511
    // characters really stored are copied; a failure appends nothing.
    if (written > 0)
        AppendNarrow(out, buffer, written < static_cast<int>(sizeof buffer) ? written : static_cast<int>(sizeof buffer) - 1);
}

size_t ParseNumber(std::u16string_view text, size_t i, std::string& out, size_t maxDigits)
{
    while (i < text.size() && IsDigit(text[i])) {
        // Digits past the limit are dropped yet still consumed, or they would be taken for the
        // conversion. The limit counts what out already holds: a width keeps three digits, a
        // precision, which starts with its dot, two.
        if (out.size() < maxDigits)
            out += static_cast<char>(text[i]);
        ++i;
    }
    return i;
}

void AppendText(std::u16string& out, std::u16string_view text, const Spec& spec)
{
    if (!spec.precision.empty()) {
        // A lone dot means precision 0 and leaves no text. Cutting comes before padding: "hello"
        // under "%-5.3s" gives "hel" and two spaces.
        const size_t limit = spec.precision.size() > 1 ? std::stoul(spec.precision.substr(1)) : 0;
        if (text.size() > limit)
            text = text.substr(0, limit);
    }
    const size_t width = spec.width.empty() ? 0 : std::stoul(spec.width);
    const bool left = spec.flags.find('-') != std::string::npos;
    const size_t pad = width > text.size() ? width - text.size() : 0;
    if (!left)
        out.append(pad, u' ');
    out.append(text);
    if (left)
        out.append(pad, u' ');
}

void AppendOne(std::u16string& out, const Spec& spec, const LogArgument* argument)
{
    if (!argument) {
        out += kMismatch;
        return;
    }
    using Kind = LogArgument::Kind;
    const std::string head = "%" + spec.flags + spec.width + spec.precision;
    const bool integerArgument = argument->kind == Kind::Signed || argument->kind == Kind::Unsigned;
    switch (spec.conversion) {
    case 'd':
    case 'i':
    case 'c': {
        if (!integerArgument) {
            out += kMismatch;
            return;
        }
        int64_t value = argument->kind == Kind::Signed ? argument->signedValue
                                                       : static_cast<int64_t>(argument->unsignedValue);
        if (spec.conversion == 'c') {
            out += static_cast<char16_t>(value & 0xFFFF);
            return;
        }
        // Without ll or I64 only the low 32 bits count, so an unsigned 0xFFFFFFFF prints as -1
        // under %d. The value is then widened again to match the lld.
        if (!spec.wide64)
            value = static_cast<int32_t>(value);
        AppendPrintf(out, head + "lld", static_cast<long long>(value));
        return;
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        if (!integerArgument) {
            out += kMismatch;
            return;
        }
        uint64_t value = argument->kind == Kind::Unsigned ? argument->unsignedValue
                                                          : static_cast<uint64_t>(argument->signedValue);
        // Drops the sign extension of a negative int: -1 prints as ffffffff under %x, and as
        // sixteen f digits only with ll or I64.
        if (!spec.wide64)
            value = static_cast<uint32_t>(value);
        AppendPrintf(out, head + "ll" + spec.conversion, static_cast<unsigned long long>(value));
        return;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        if (argument->kind != Kind::Real) {
            out += kMismatch;
            return;
        }
        AppendPrintf(out, head + spec.conversion, argument->realValue);
        return;
    case 's':
    case 'S':
        if (argument->kind == Kind::WideText) {
            AppendText(out, argument->wideText, spec);
        } else if (argument->kind == Kind::NarrowText) {
            std::u16string widened;
            AppendNarrow(widened, argument->narrowText.data(), static_cast<int>(argument->narrowText.size()));
            AppendText(out, widened, spec);
        } else {
            out += kMismatch;
        }
        return;
    case 'p':
        if (argument->kind != Kind::Pointer) {
            out += kMismatch;
            return;
        }
        AppendPrintf(out, std::string("%p"), argument->pointer);
        return;
    default:
        // Any other letter, n included, is answered here and never reaches snprintf.
        out += kMismatch;
    }
}

} // namespace

WideString FormatLogText(std::u16string_view format, const LogArgumentList& arguments)
{
    std::u16string out;
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i < format.size() && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        Spec spec;
        while (i < format.size() && IsFlag(format[i]) && spec.flags.size() < 5)
            spec.flags += static_cast<char>(format[i++]);
        i = ParseNumber(format, i, spec.width, 3);
        if (i < format.size() && format[i] == u'.') {
            spec.precision.push_back('.');
            i = ParseNumber(format, i + 1, spec.precision, 3);
        }
        while (i < format.size()) {
            const std::u16string_view rest = format.substr(i);
            // The two-letter ll must be tried before the single l, which is skipped without asking
            // for 64 bits.
            if (rest.starts_with(u"I64")) {
                spec.wide64 = true;
                i += 3;
            } else if (rest.starts_with(u"ll")) {
                spec.wide64 = true;
                i += 2;
            } else if (format[i] == u'l' || format[i] == u'h' || format[i] == u'L') {
                ++i;
            } else {
                break;
            }
        }
        if (i >= format.size()) {
            out += kMismatch; // a format cut inside a conversion
            break;
        }
        const char16_t conversion = format[i++];
        // A plain cast would keep only the low byte and turn U+0164 into 'd'; '?' falls to the
        // marker instead.
        spec.conversion = conversion < 128 ? static_cast<char>(conversion) : '?';
        AppendOne(out, spec, next < arguments.count ? &arguments.items[next] : nullptr);
        // Moves on even after a mismatch, so later conversions keep their own arguments.
        ++next;
    }
    return WideString(std::u16string_view(out));
}
