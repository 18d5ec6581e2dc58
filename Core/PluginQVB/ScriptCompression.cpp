#include "Core/PluginQVB/ScriptCompression.h"

#include <zlib.h>

bool ScriptCompression::Narrow(const WideString& text, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(static_cast<size_t>(text.GetLength()));
    for (const char16_t c : text.View()) {
        if (c > 0xFF)
            return false;
        bytes.push_back(static_cast<char>(c));
    }
    return true;
}

bool ScriptCompression::Compress(const std::string& text, std::vector<uint8_t>& compressed)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    compressed.resize(size);
    if (compress(compressed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                 static_cast<uLong>(text.size())) != Z_OK)
        return false;
    compressed.resize(size);
    return true;
}

bool ScriptCompression::Inflate(const std::vector<uint8_t>& compressed, uint32_t length, std::string& text)
{
    text.clear();
    if (length > kMaxTextBytes || uint64_t{length} > uint64_t{compressed.size()} * kMaxInflateRatio)
        return false;
    text.resize(length);
    uLongf produced = length;
    // A zero length still gives zlib a valid destination.
    Bytef scratch = 0;
    Bytef* destination = length ? reinterpret_cast<Bytef*>(text.data()) : &scratch;
    const int result = uncompress(destination, &produced, compressed.data(), static_cast<uLong>(compressed.size()));
    // Trailing records after the zlib stream are ignored; a stream that is
    // cut short or does not fit is a broken file.
    if (result != Z_OK)
        return false;
    text.resize(produced);
    return true;
}
