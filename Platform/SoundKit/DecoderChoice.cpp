/*
 * Reads up to 12 leading bytes, rewinds, and hands the file to the first decoder whose signature
 * test matches, so that decoder's Open begins at the sound's first byte.
 */
#include "Platform/SoundKit/DecoderChoice.h"

#include "Platform/SoundKit/MpegDecoder.h"
#include "Platform/SoundKit/VorbisDecoder.h"
#include "Platform/SoundKit/WaveDecoder.h"

#include <cstring>

namespace SoundKit {

std::unique_ptr<AudioDecoder> OpenDecoder(KitFile& file, std::string& whyNot)
{
    unsigned char head[12] = {};
    const size_t count = file.Read(head, sizeof head);
    if (!file.SeekTo(0)) {
        whyNot = "sound data cannot be read from its start";
        return nullptr;
    }
    if (LooksLikeWave(head, count))
        return WaveDecoder::Open(file, whyNot);
    if (count >= 4 && std::memcmp(head, "OggS", 4) == 0)
        return VorbisDecoder::Open(file, whyNot);
    if (LooksLikeMpegAudio(head, count))
        return MpegDecoder::Open(file, whyNot);
    // A failed read also counts as empty, since KitFile::Read gives 0 for both.
    whyNot = count == 0 ? "sound data is empty" : "sound format not recognised";
    return nullptr;
}

} // namespace SoundKit
