// The behavior XML reader on arbitrary documents, one byte per character as
// behavior files carry them. A document that reads is written again and must
// read back to the same name, version and parameter definitions.
#include "Common/Code/QVExceptionClass.h"
#include "Core/PluginQVB/BVSDecoder.h"
#include "Core/PluginQVB/BVSEncoder.h"

#include <cstddef>
#include <cstdint>

namespace {

bool Read(const WideString& text, BehaviorDescription& description)
{
    try {
        BVSDecoder decoder;
        decoder.Parse(text, description);
        return true;
    } catch (const CQVExceptionClass&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WideString text;
    for (size_t i = 0; i < size; ++i) {
        const char16_t c = data[i];
        text.Append(&c, 1);
    }
    BehaviorDescription first;
    if (!Read(text, first))
        return 0;

    WideString written;
    try {
        BVSEncoder().BuildXml(first, written);
    } catch (const CQVExceptionClass&) {
        return 0; // a text the format cannot carry
    }
    BehaviorDescription second;
    if (!Read(written, second))
        __builtin_trap(); // the writer made a document its reader refuses
    if (second.name != first.name || second.version != first.version || second.params.size() != first.params.size())
        __builtin_trap();
    auto a = first.params.begin();
    for (auto b = second.params.begin(); b != second.params.end(); ++a, ++b)
        if (a->first != b->first || a->second.GetType() != b->second.GetType() ||
            a->second.GetHelp() != b->second.GetHelp())
            __builtin_trap();
    return 0;
}
