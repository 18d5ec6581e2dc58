/*
 * Builds the behavior document as wide text in memory and then writes it one byte per character.
 * Encode drives both halves: BuildXml checks the texts, lays out the lines and fills in the
 * escaped PARAM elements, and WriteText narrows the result and passes it to WriteBytes. Because
 * the document is complete before the first byte goes out, a text that cannot be carried raises
 * with the stream untouched. The services kept by Initialize are not used by the writing itself.
 */
#include "Core/PluginQVB/BVSEncoder.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/PluginQVB/BVSErrors.h"
#include "Core/UCXLib/ServiceProvider.h"
#include "IO/OutputSink.h"

#include <limits>
#include <string>

namespace {
constexpr char16_t kBVSEncoderSource[] = u"Core\\PluginQVB\\BVSEncoder";
constexpr char16_t kWarning[] =
    u"<!--  WARNING: Take care when editing the XML parameters of this script. If the XML has an error, your "
    u"behavior will not import into Tuvik Studio -->";

// What one-byte-per-character XML 1.0 can hold.
bool IsCarried(char16_t c) noexcept
{
    // 0xE9 passes; 0x0B and 0x100 do not.
    return c <= 0xFF && (c >= 0x20 || c == u'\t' || c == u'\r' || c == u'\n');
}

void RequireCarried(const WideString& text)
{
    for (const char16_t c : text.View())
        if (!IsCarried(c))
            ThrowQVException(kBVSEncoderSource, __LINE__, BVSError::kBuild);
}

// Six decimals: 0.5 becomes "0.500000".
WideString FloatText(float value)
{
    WideString text;
    WideString::Format(text, "%f", static_cast<double>(value));
    return text;
}

// Gives the attribute with its quotes, the value escaped so that a quote inside cannot end it
// early: NAME with a"b becomes NAME="a&quot;b".
WideString Quoted(const char16_t* attribute, const WideString& value)
{
    WideString text(attribute);
    text += u"=\"";
    text += BVSEncoder::EscapeAttribute(value);
    text += u"\"";
    return text;
}
} // namespace

HRESULT BVSEncoder::Initialize(ServiceProvider* provider)
{
    void* publishables = nullptr;
    void* components = nullptr;
    if (provider) {
        provider->GetService(kServicePublishableFactory, &publishables);
        provider->GetService(kServiceComponentFactory, &components);
    }
    // A null provider leaves both pointers null and so ends in the same error as a missing
    // service.
    if (!publishables || !components)
        ThrowQVException(kBVSEncoderSource, __LINE__, BVSError::kNullArgument);
    provider_ = provider;
    publishableFactory_ = static_cast<PublishableFactory*>(publishables);
    componentFactory_ = static_cast<CComponentFactory*>(components);
    return S_OK;
}

HRESULT BVSEncoder::Uninitialize()
{
    provider_ = nullptr;
    publishableFactory_ = nullptr;
    componentFactory_ = nullptr;
    return S_OK;
}

// Null pointers raise, while a count of zero or less and a short write come back as a code, so
// callers must look at the result.
HRESULT BVSEncoder::WriteBytes(OutputSink* stream, const void* data, int32_t count)
{
    if (!data || !stream)
        ThrowQVException(kBVSEncoderSource, __LINE__, BVSError::kWrite);
    if (count <= 0)
        return BVSError::kWrite;
    return stream->Write(data, count) < count ? BVSError::kWrite : S_OK;
}

HRESULT BVSEncoder::WriteText(OutputSink* stream, const WideString& text)
{
    if (text.IsEmpty())
        return BVSError::kWrite;
    if (static_cast<size_t>(text.GetLength()) > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return BVSError::kWrite;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.GetLength()));
    for (const char16_t c : text.View()) {
        // The whole text is narrowed before the write, so a character that does not fit leaves the
        // stream untouched.
        if (c > 0xFF)
            return BVSError::kWrite;
        bytes.push_back(static_cast<char>(c));
    }
    return WriteBytes(stream, bytes.data(), static_cast<int32_t>(bytes.size()));
}

HRESULT BVSEncoder::Encode(OutputSink* stream, const BehaviorDescription& description)
{
    WideString text;
    BuildXml(description, text);
    if (WriteText(stream, text) != S_OK)
        ThrowQVException(kBVSEncoderSource, __LINE__, BVSError::kWrite);
    return S_OK;
}

void BVSEncoder::WriteIndent(WideString& text, int32_t count)
{
    if (count < 0)
        ThrowQVException(kBVSEncoderSource, __LINE__, BVSError::kIndent);
    for (int32_t i = 0; i < count; ++i)
        text += u"\t";
}

void BVSEncoder::WriteLine(WideString& text, const WideString& line, int32_t indent)
{
    WriteIndent(text, indent);
    text += line;
    text += u"\r\n";
}

// Tabs are kept at the start, where they indent the first script line, but dropped at the end,
// where they belong to the indent of the closing "]]>". CR LF TAB "x" CR LF TAB becomes TAB "x".
void BVSEncoder::TrimScript(WideString& script)
{
    const std::u16string_view view = script.View();
    size_t start = 0;
    while (start < view.size() && (view[start] == u'\r' || view[start] == u'\n'))
        ++start;
    size_t end = view.size();
    // The bound on start matters for a script of nothing but line breaks: both ends meet and the
    // result is empty.
    while (end > start && (view[end - 1] == u'\t' || view[end - 1] == u'\r' || view[end - 1] == u'\n'))
        --end;
    script = script.Mid(static_cast<int32_t>(start), static_cast<int32_t>(end - start));
}

// Trims first, because the line breaks and closing indent around the script lie inside the CDATA
// section and are read back as part of it. Without the trim, they would pile up with each round of
// reading and writing.
void BVSEncoder::WriteScript(WideString& text, const WideString& script)
{
    WideString trimmed = script;
    TrimScript(trimmed);
    text += u"\r\n";
    // "]]>" would end the section: it continues in a second one.
    const std::u16string_view view = trimmed.View();
    size_t start = 0;
    // The cut falls between "]]" and ">", so neither section contains the full mark. "a]]>b" is
    // written as "a]]", then "]]><![CDATA[", then ">b".
    for (size_t at = view.find(u"]]>"); at != std::u16string_view::npos; at = view.find(u"]]>", at + 1)) {
        text.Append(view.data() + start, static_cast<int32_t>(at + 2 - start));
        text += u"]]><![CDATA[";
        start = at + 2;
    }
    text.Append(view.data() + start, static_cast<int32_t>(view.size() - start));
    text += u"\r\n";
}

// Works in one pass over the source, so the ampersands of inserted references are not escaped
// again.
WideString BVSEncoder::EscapeAttribute(const WideString& text)
{
    WideString escaped;
    for (const char16_t c : text.View()) {
        switch (c) {
        case u'<': escaped += u"&lt;"; break;
        case u'&': escaped += u"&amp;"; break;
        case u'>': escaped += u"&gt;"; break;
        case u'"': escaped += u"&quot;"; break;
        case u'\'': escaped += u"&apos;"; break;
        case u'\t': escaped += u"&#9;"; break;
        case u'\n': escaped += u"&#10;"; break;
        case u'\r': escaped += u"&#13;"; break;
        default: escaped.Append(&c, 1);
        }
    }
    return escaped;
}

// Both limits are written even though the decoder can do without them, so they do not depend on a
// reader's defaults.
WideString BVSEncoder::FormatParam(const CBVSParam& parameter)
{
    WideString line(u"<PARAM ");
    line += Quoted(u"NAME", parameter.GetName());
    line += u" ";
    line += Quoted(u"FORMALNAME", parameter.GetFormalName());
    line += u" ";
    line += Quoted(u"HELP", parameter.GetHelp());
    line += u" ";
    line += Quoted(u"TYPE", parameter.GetTypeName());
    line += u" ";
    // A list carries its items before the selected index.
    line += Quoted(u"VALUE", parameter.GetValueText());
    line += parameter.IsAnimatable() ? u" ANIMATABLE=\"-1\"" : u" ANIMATABLE=\"0\"";
    line += u" ";
    line += Quoted(u"MIN", FloatText(parameter.GetMin()));
    line += u" ";
    line += Quoted(u"MAX", FloatText(parameter.GetMax()));
    line += u"/>";
    return line;
}

void BVSEncoder::WriteParams(WideString& text, int32_t indent, const BehaviorDescription::ParameterMap& params)
{
    for (const auto& [name, parameter] : params) {
        const WideString line = FormatParam(parameter);
        // Checking the finished line covers all its attributes at once.
        RequireCarried(line);
        WriteLine(text, line, indent);
    }
}

// Appends to the text, so the caller passes an empty one. Name and script are checked before the
// first line; an unfit parameter raises later, with the text partly built.
HRESULT BVSEncoder::BuildXml(const BehaviorDescription& description, WideString& text)
{
    RequireCarried(description.name);
    RequireCarried(description.script);

    WriteLine(text, WideString(u"<?xml version=\"1.0\"?>"), 0);
    WideString behaviorLine(u"<BEHAVIOR ");
    behaviorLine += Quoted(u"NAME", description.name);
    WideString version;
    // The cast matches %ld, as int32_t need not be long.
    WideString::Format(version, " VERSION=\"%ld\">", static_cast<long>(description.version));
    behaviorLine += version;
    WriteLine(text, behaviorLine, 0);
    WriteLine(text, WideString(u"<HEADER>"), 1);
    WriteParams(text, 2, description.params);
    WriteLine(text, WideString(u"</HEADER>"), 1);
    WriteLine(text, WideString(u"<SCRIPT>"), 1);
    // Stands ahead of the CDATA section, so the decoder does not take it into the script.
    WriteLine(text, WideString(kWarning), 2);
    WriteLine(text, WideString(u"<![CDATA["), 2);
    WriteScript(text, description.script);
    WriteLine(text, WideString(u"]]>"), 2);
    WriteLine(text, WideString(u"</SCRIPT>"), 1);
    WriteLine(text, WideString(u"</BEHAVIOR>"), 0);
    return S_OK;
}
