/*
 * Turns a QVB stream into behavior XML, working strictly forward because nothing here seeks back.
 * Decode first has ReadFileHeader consume the leading chunks in their fixed order, then uses the
 * first four payload bytes of the script chunk to choose between plain text and Inflate. Both ways
 * give one byte per character, which WidenText turns into the wide text the XML parser takes.
 */
#include "Core/PluginQVB/QVBDecoder.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/PluginQVB/BVSErrors.h"
#include "Core/PluginQVB/QVBRecords.h"
#include "Core/PluginQVB/ScriptCompression.h"
#include "Core/QVChunk/ChunkDecoder.h"
#include "IO/InputStream.h"

#include <cstring>
#include <vector>

namespace {
constexpr char16_t kQVBDecoderSource[] = u"Core\\PluginQVB\\QVBDecoder";
constexpr int32_t kReadPiece = 1024;

[[noreturn]] void Raise(int32_t line, HRESULT code)
{
    ThrowQVException(kQVBDecoderSource, line, code);
}

// Consumes the chunk header alone; the caller must read the payload next, or the following header
// would be taken from the wrong place.
void ExpectTag(ChunkDecoder& decoder, InputStream& stream, uint16_t tag)
{
    ChunkHeader header;
    decoder.ReadChunkHeader(stream, header);
    if (header.tag != tag)
        Raise(__LINE__, BVSError::kHeader);
}

// The rest of the stream, at most `cap` bytes; false when there is more.
bool ReadRest(InputStream& stream, std::vector<uint8_t>& bytes, size_t cap)
{
    // Grows by one piece, reads, then trims to what arrived: 2500 bytes come as 1024, 1024 and
    // 452, and the short piece ends the loop. The cap is tested after each piece, so the vector
    // passes it by at most 1024 bytes.
    for (;;) {
        const size_t used = bytes.size();
        bytes.resize(used + kReadPiece);
        const int32_t read = stream.Read(bytes.data() + used, kReadPiece);
        bytes.resize(used + static_cast<size_t>(read > 0 ? read : 0));
        if (bytes.size() > cap)
            return false;
        if (read < kReadPiece)
            return true;
    }
}

} // namespace

void QVBDecoder::ReadFileHeader(InputStream& stream, ValueChunk& flags)
{
    ChunkDecoder decoder;
    ExpectTag(decoder, stream, kChunkSignature);
    SignatureChunk signature;
    decoder.ReadSignature(stream, signature);
    if (!signature.text.Equals(ChunkFileSignature(), true))
        Raise(__LINE__, BVSError::kHeader);
    ExpectTag(decoder, stream, kChunkFlags);
    decoder.ReadFlags(stream, flags);
    ExpectTag(decoder, stream, kChunkFileType);
    ValueChunk fileType;
    decoder.ReadFileType(stream, fileType);
    if (fileType.value != kChunkFileBehavior)
        Raise(__LINE__, BVSError::kHeader);
    ExpectTag(decoder, stream, kChunkRevision);
    // An integer or a float revision: four bytes either way, not used.
    ValueChunk revision;
    decoder.ReadRevision(stream, revision);
}

std::string QVBDecoder::Decode(InputStream& stream)
{
    ValueChunk flags;
    ReadFileHeader(stream, flags);
    ChunkDecoder decoder;
    ChunkHeader script;
    decoder.ReadChunkHeader(stream, script);
    if (script.tag != kTagScript)
        Raise(__LINE__, BVSError::kDecode);
    // These four bytes are either the start of the XML or the zero word the writer puts before the
    // magic, so they settle the form.
    char first[4];
    stream.ReadFully(first, 4);
    if (std::memcmp(first, "<?xm", 4) != 0)
        return Inflate(stream);

    std::vector<uint8_t> rest;
    if (!ReadRest(stream, rest, ScriptCompression::kMaxTextBytes))
        Raise(__LINE__, BVSError::kInflate);
    // The four bytes already taken from the stream go back in front of the rest.
    std::string text(first, 4);
    text.append(rest.begin(), rest.end());
    // Records after the script chunk are not part of the text.
    if (script.length >= 4 && script.length < text.size())
        text.resize(script.length);
    return text;
}

std::string QVBDecoder::Inflate(InputStream& stream)
{
    char magic[4];
    stream.ReadFully(magic, 4);
    if (std::memcmp(magic, kScriptMagic, 4) != 0)
        Raise(__LINE__, BVSError::kInflate);
    // The second zero word is passed over unchecked; the uncompressed length follows it.
    ReadU32(stream);
    const uint32_t length = ReadU32(stream);
    std::vector<uint8_t> compressed;
    std::string text;
    if (!ReadRest(stream, compressed, kChunkCapData) || !ScriptCompression::Inflate(compressed, length, text))
        Raise(__LINE__, BVSError::kInflate);
    return text;
}

WideString QVBDecoder::WidenText(const std::string& bytes)
{
    std::u16string wide(bytes.size(), u'\0');
    // Going through unsigned char keeps byte 0xE9 at U+00E9; a signed char would be extended to
    // 0xFFE9. This reverses ScriptCompression::Narrow.
    for (size_t i = 0; i < bytes.size(); ++i)
        wide[i] = static_cast<unsigned char>(bytes[i]);
    WideString text;
    text.Append(wide.data(), static_cast<int32_t>(wide.size()));
    return text;
}
