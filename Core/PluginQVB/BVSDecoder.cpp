/*
 * Turns behavior XML into a BehaviorDescription by way of expat callbacks. Parse feeds the text to
 * a fresh parser; the static handlers find the decoder through expat's user data and collect name,
 * version, parameters and script in its members. These are handed to the description once the
 * whole document has parsed. An exception inside a handler is stored, stops the parser and is
 * raised again after expat has returned. ReadAll and Identify work on raw bytes and do not touch
 * the parse state.
 */
#include "Core/PluginQVB/BVSDecoder.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/TuvikException.h"
#include "Common/Code/Utf8.h"
#include "Core/PluginQVB/BVSErrors.h"
#include "Core/UCXLib/ServiceProvider.h"
#include "Core/Utility/HashSalt.h"
#include "IO/Stream.h"

#include <expat.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr char16_t kBVSDecoderSource[] = u"Core\\PluginQVB\\BVSDecoder";
constexpr int32_t kReadStep = 1024;
// Pieces handed to expat at once; even, so no UTF-16 unit is split.
constexpr size_t kParsePiece = size_t{1} << 30;

// Expat asks the kernel for a fresh hash salt for every parser, a system
// call for each behavior of a file; the process's salts cost none.
unsigned long ExpatHashSalt()
{
    const uint64_t salt = NextHashSalt();
    // Zero tells expat to draw one itself.
    return salt != 0 ? static_cast<unsigned long>(salt) : 1ul;
}

// Expat hands names and text to its handlers as UTF-8 whatever the encoding of the input, so they
// are converted back here. Text that does not convert raises kRead.
WideString FromUtf8(const char* text, size_t length)
{
    std::u16string wide;
    if (!TryUtf8ToUtf16(std::string_view(text, length), wide))
        ThrowQVException(kBVSDecoderSource, __LINE__, BVSError::kRead);
    WideString result;
    result.Append(wide.data(), static_cast<int32_t>(wide.size()));
    return result;
}

WideString FromUtf8(const char* text)
{
    return FromUtf8(text, std::strlen(text));
}
} // namespace

BVSDecoder::~BVSDecoder()
{
    Reset();
}

HRESULT BVSDecoder::Initialize(ServiceProvider* provider)
{
    void* service = nullptr;
    if (provider)
        provider->GetService(kServicePublishableFactory, &service);
    if (!service)
        ThrowQVException(kBVSDecoderSource, __LINE__, BVSError::kNullArgument);
    // Stored after the check, so a failed call leaves the earlier provider and factory in place.
    provider_ = provider;
    publishableFactory_ = static_cast<PublishableFactory*>(service);
    return S_OK;
}

HRESULT BVSDecoder::Uninitialize()
{
    provider_ = nullptr;
    publishableFactory_ = nullptr;
    return S_OK;
}

// Drops the parser and what the last parse collected, so that nothing carries over into the next
// document.
void BVSDecoder::Reset()
{
    if (parser_)
        XML_ParserFree(parser_);
    parser_ = nullptr;
    name_ = WideString();
    version_ = 0;
    script_ = WideString();
    params_.clear();
    failure_ = nullptr;
}

int32_t BVSDecoder::Identify(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < 5)
        return 0;
    if (std::memcmp(bytes, "<?xml", 5) == 0)
        return 1;
    // The word is put together byte by byte, so the result does not depend on the machine's byte
    // order. Bytes 02 00 00 00 give 2 and class 2; FF FE 3C 00 gives 0x003CFEFF and class 0.
    const uint32_t word = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                          uint32_t{bytes[3]} << 24;
    if (word == 0)
        return 3;
    return word < 0xFFFF ? 2 : 0;
}

HRESULT BVSDecoder::ReadAll(Stream* stream, char** buffer, int32_t* size)
{
    if (!buffer || !stream)
        ThrowQVException(kBVSDecoderSource, __LINE__, BVSError::kNullArgument);
    std::vector<char> data;
    try {
        for (;;) {
            const size_t used = data.size();
            // The size is reported as an int32_t, and one more byte is needed for the closing
            // zero; a stream that could outgrow this raises before the buffer grows.
            if (used + kReadStep + 1 > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
                ThrowQVException(kBVSDecoderSource, __LINE__, BVSError::kRead);
            // Grows by a full step, then is cut to what arrived. A 1500-byte stream may come as
            // 1024, 476 and 0 bytes, the last ending the loop.
            data.resize(used + kReadStep);
            int32_t read = 0;
            try {
                read = stream->Read(data.data() + used, kReadStep);
            } catch (const CIOException&) {
                data.resize(used);
                // Without a single byte there is nothing to return, so the failure goes on to the
                // outer handlers. After some bytes it counts as the end of the data.
                if (used == 0)
                    throw;
                break;
            }
            if (read < 0 || read > kReadStep)
                ThrowQVException(kBVSDecoderSource, __LINE__, BVSError::kRead);
            data.resize(used + static_cast<size_t>(read));
            if (read == 0)
                break;
        }
    } catch (const CQVExceptionClass&) {
        throw;
    } catch (...) {
        // Other exceptions, such as a failed allocation, reach the caller as kRead.
        ThrowQVException(kBVSDecoderSource, __LINE__, BVSError::kRead);
    }
    // The caller's pointer is set once the block is complete. The closing zero is not counted in
    // the size.
    auto* block = new char[data.size() + 1];
    std::memcpy(block, data.data(), data.size());
    block[data.size()] = '\0';
    *buffer = block;
    if (size)
        *size = static_cast<int32_t>(data.size());
    return S_OK;
}

// Replaces the state of the previous parse. The description is written after success, so a
// rejected document leaves it as it was.
HRESULT BVSDecoder::Parse(const WideString& text, BehaviorDescription& description)
{
    Reset();
    // The text is little-endian UTF-16 in memory.
    parser_ = XML_ParserCreate("UTF-16LE");
    if (!parser_)
        ThrowQVException(kBVSDecoderSource, __LINE__, E_OUTOFMEMORY);
    XML_SetHashSalt(parser_, ExpatHashSalt());
    XML_SetUserData(parser_, this);
    XML_SetStartElementHandler(parser_, &BVSDecoder::OnStartElement);
    XML_SetCdataSectionHandler(parser_, &BVSDecoder::OnCDataStart, &BVSDecoder::OnCDataEnd);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);

    const auto* bytes = reinterpret_cast<const char*>(text.View().data());
    const size_t total = text.View().size() * sizeof(char16_t);
    XML_Status status = XML_STATUS_OK;
    size_t offset = 0;
    // XML_Parse takes its length as an int, hence the pieces; a text of up to 2^30 bytes goes in
    // one call. The body runs at least once, so an empty text still reaches expat as a final piece
    // and is rejected there.
    do {
        const size_t piece = std::min(kParsePiece, total - offset);
        const bool last = offset + piece == total;
        status = XML_Parse(parser_, bytes + offset, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE);
        offset += piece;
    } while (status == XML_STATUS_OK && offset < total && !failure_);

    // Tested before the status, because a stopped parser also reports an error and the handler's
    // own exception would be lost behind a parse error.
    if (failure_) {
        // Copied first, since Reset clears the member.
        const std::exception_ptr failure = failure_;
        Reset();
        std::rethrow_exception(failure);
    }
    if (status != XML_STATUS_OK) {
        // Built before Reset, which frees the parser that holds the line number and error code.
        const std::string message = "Parse error at line " + std::to_string(XML_GetCurrentLineNumber(parser_)) +
                                    ":\n" + XML_ErrorString(XML_GetErrorCode(parser_)) + "\n";
        QVLogMessage(1, kBVSDecoderSource, __LINE__, QVLOG_BVS, u"\"%s\"", message);
        Reset();
        ThrowIfFailed(E_FAIL, kBVSDecoderSource, __LINE__, BVSError::kParse);
    }
    description.name = name_;
    description.version = version_;
    description.script = script_;
    XML_ParserFree(parser_);
    parser_ = nullptr;
    description.params = std::move(params_);
    // A moved-from map has no specified content, so it is emptied explicitly.
    params_.clear();
    return S_OK;
}

// Must be called from a catch block, as it takes the exception in flight. The first failure is
// kept. Expat may still deliver a few callbacks after the stop, which is why the handlers test
// failure_ on entry.
void BVSDecoder::Fail()
{
    if (!failure_)
        failure_ = std::current_exception();
    XML_StopParser(parser_, XML_FALSE);
}

// Exceptions must not unwind through expat's C frames, so they are caught here and stored.
void BVSDecoder::OnStartElement(void* self, const char* name, const char** attributes)
{
    auto* decoder = static_cast<BVSDecoder*>(self);
    if (decoder->failure_)
        return;
    try {
        decoder->StartElement(name, attributes);
    } catch (...) {
        decoder->Fail();
    }
}

// Character data is listened to inside CDATA sections alone, so indentation and other text between
// elements stay out of the script. Successive sections append to the same script, which joins one
// that was split around "]]>".
void BVSDecoder::OnCDataStart(void* self)
{
    XML_SetCharacterDataHandler(static_cast<BVSDecoder*>(self)->parser_, &BVSDecoder::OnCharacterData);
}

void BVSDecoder::OnCDataEnd(void* self)
{
    XML_SetCharacterDataHandler(static_cast<BVSDecoder*>(self)->parser_, nullptr);
}

// Expat may deliver one section in several calls, with text that is not zero-terminated and line
// breaks reduced to LF. Each call appends its part: "a", LF, "b" becomes "a", CR LF, "b".
void BVSDecoder::OnCharacterData(void* self, const char* text, int length)
{
    auto* decoder = static_cast<BVSDecoder*>(self);
    if (decoder->failure_ || length <= 0)
        return;
    try {
        // Line breaks come out as CR LF.
        const WideString piece = FromUtf8(text, static_cast<size_t>(length));
        size_t start = 0;
        const std::u16string_view view = piece.View();
        for (size_t i = 0; i < view.size(); ++i) {
            if (view[i] == u'\n') {
                decoder->script_.Append(view.data() + start, static_cast<int32_t>(i - start));
                decoder->script_ += u"\r\n";
                start = i + 1;
            }
        }
        decoder->script_.Append(view.data() + start, static_cast<int32_t>(view.size() - start));
    } catch (...) {
        decoder->Fail();
    }
}

// Elements are matched by name alone, at whatever depth they stand; others are passed over. Expat
// lists the attributes as name and value pointers in turn, closed by a null.
void BVSDecoder::StartElement(const char* name, const char** attributes)
{
    if (std::strcmp(name, "BEHAVIOR") == 0) {
        for (const char** attribute = attributes; attribute[0] && attribute[1]; attribute += 2) {
            if (std::strcmp(attribute[0], "NAME") == 0)
                name_ = FromUtf8(attribute[1]);
            else if (std::strcmp(attribute[0], "VERSION") == 0)
                version_ = FromUtf8(attribute[1]).ToLong();
        }
    } else if (std::strcmp(name, "PARAM") == 0) {
        ReadParam(attributes);
    }
}

// The attributes go into a map first, so their order in the element does not matter. A missing
// NAME, FORMALNAME or TYPE raises kRead; the others fall back or are left out.
void BVSDecoder::ReadParam(const char** attributes)
{
    std::map<std::string, WideString> values;
    for (const char** attribute = attributes; attribute[0] && attribute[1]; attribute += 2)
        values.emplace(attribute[0], FromUtf8(attribute[1]));
    const auto required = [&](const char* key) -> const WideString& {
        const auto found = values.find(key);
        if (found == values.end())
            ThrowQVException(kBVSDecoderSource, __LINE__, BVSError::kRead);
        return found->second;
    };
    const auto optional = [&](const char* key, const char16_t* fallback) {
        const auto found = values.find(key);
        return found == values.end() ? WideString(fallback) : found->second;
    };

    CBVSParam parameter;
    parameter.SetName(required("NAME"));
    parameter.SetFormalName(required("FORMALNAME"));
    parameter.SetHelp(optional("HELP", u""));
    parameter.ParseType(required("TYPE"));
    parameter.ParseAnimatable(optional("ANIMATABLE", u"0"));
    parameter.SetValueFromText(optional("VALUE", u"0"));
    // No fallback text here: without the attribute the parameter keeps the limit it already has.
    if (values.count("MIN"))
        parameter.ParseMin(values["MIN"]);
    if (values.count("MAX"))
        parameter.ParseMax(values["MAX"]);
    params_.emplace(parameter.GetName(), parameter);
}
