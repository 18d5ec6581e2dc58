/*
 * Maps an engine error code to a short English text. Two constant tables are searched in turn:
 * single codes with their own wording, then ranges of codes that share one text per module. A code
 * in neither gives an empty string, so a caller can tell that nothing is known about it.
 */
#include "Common/Code/EngineErrorTexts.h"

#include <cstdint>

namespace {

// One code, matched exactly; the first entry wins, so a repeated code would never reach its second
// text.
struct CodeText {
    uint32_t code;
    const char* text;
};

// Codes with a meaning of their own.
constexpr CodeText kCodes[] = {
    {0x80004001u, "not implemented"},
    {0x80004002u, "the interface is not supported"},
    {0x80004003u, "a pointer that must not be null was null"},
    {0x80004005u, "unspecified failure"},
    {0x8000FFFFu, "an unexpected failure"},
    {0x8007000Eu, "out of memory"},
    {0x80070057u, "an argument that is not valid"},
    {0xFFFFFFFFu, "a required object was missing (an empty pointer)"},
    {0x800455F0u, "a component failure: the component is not initialised, or cannot be made, copied or attached"},
    {0x8004574Eu, "a component was attached to itself"},
    {0x8004574Fu, "a child of a type its parent does not accept"},
    {0x80043AC4u, "an image option or reserved word out of its range"},
    {0x80043AC5u, "the image has no source pixels (or a source of zero width or height)"},
    {0x80043AC7u, "the image has no converted pixels"},
    {0x80043AC8u, "image pixels that do not fit their description: a zero width, height or row size, a source "
                  "format other than 2, no pixels, or a same-block update whose description differs"},
    {0x80043B1Fu, "an image's extra value of 0 or less"},
    {0x80044268u, "a missing object or an unknown failure in the presentation file"},
    {0x80044270u, "the presentation file's document has the wrong structure"},
    {0x80044273u, "the presentation file's time contexts have the wrong structure"},
    {0x80044276u, "a component type without a data-object creator or attribute table"},
    {0x80044288u, "not a presentation file: the file header is wrong"},
    {0x80044290u, "a bad argument to the presentation's canonical form"},
    {0x80044293u, "a bad argument to the presentation's canonical form"},
    {0x80044294u, "the presentation file's version is newer than 4"},
    {0x80044465u, "the component tree failed its traversal check"},
    {0x80044970u, "an MPEG audio interpreter failure"},
    {0x80044DBCu, "a video interpreter failure"},
};

// Both ends belong to the block. The ranges do not overlap, so their order does not matter; a new
// one that overlapped would depend on it.
struct CodeBlock {
    uint32_t first;
    uint32_t last;
    const char* text;
};

// A module's block, for the codes without a text of their own.
constexpr CodeBlock kBlocks[] = {
    {0x800432C8u, 0x800432E0u, "a failure of the presentation's library"},
    {0x80043C29u, 0x80043C31u, "an image compressor failure (a stored image it cannot write or read)"},
    {0x80044812u, 0x8004481Au, "an animation track (QVA) reader or writer failure"},
    {0x80044844u, 0x80044850u, "a behavior (QVB or behavior XML) reader or writer failure"},
    {0x80044876u, 0x8004487Eu, "an image (QVI) reader or writer failure"},
    {0x800448A8u, 0x800448B3u, "a model (QVM) reader or writer failure"},
    {0x8004490Cu, 0x80044914u, "a sound (QVS) reader or writer failure"},
};

} // namespace

std::string EngineErrorText(HRESULT code)
{
    // HRESULT is signed and failure codes are negative; as unsigned values they compare correctly
    // with the tables, and -1 matches 0xFFFFFFFF.
    const auto value = static_cast<uint32_t>(code);
    for (const CodeText& entry : kCodes)
        if (entry.code == value)
            return entry.text;
    // Reached only when no exact entry matched, so a code inside a range can be given its own text
    // above. 0x80044815 lies between 0x80044812 and 0x8004481A and gets the animation track text.
    for (const CodeBlock& block : kBlocks)
        if (value >= block.first && value <= block.last)
            return block.text;
    return "";
}
