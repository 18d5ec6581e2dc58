/*
 * Loads a sound adapter from a chunk stream and writes one back. Read checks the file header, then
 * takes an encoding record whose value picks one of three readers. Records are expected in a fixed
 * order, so each step names the tag it needs and another tag raises. The compressed and plain
 * readers both end in SetSoundData, after which Read has the adapter compute its duration. Write
 * produces only the plain encoding, in the layout ReadSoundBytes expects. Failure codes raised
 * within either try block are replaced by kRead or kWrite before they reach the caller.
 */
#include "Core/PluginQVS/QVSInterpreter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/SoundAdapter.h"
#include "Core/PluginQVS/QVSErrors.h"
#include "Core/PluginQVS/WaveImage.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PresentationLimits.h"
#include "IO/InputStream.h"
#include "IO/OutputStream.h"

#include <zlib.h>

#include <vector>

namespace {
constexpr char16_t kQVSInterpreterSource[] = u"Core\\PluginQVS\\QVSInterpreter";
constexpr uint32_t kWrittenFlags = 2;
// Also the highest revision ReadHeader accepts, so raising it widens what can be read as well as
// changing what is written.
constexpr uint32_t kWrittenRevision = 1;
constexpr uint16_t kTagPcmUnused = 14100;
constexpr uint16_t kTagPcmData = 14101;
constexpr uint16_t kTagPcmChannels = 14102;
constexpr uint16_t kTagPcmRate = 14103;
constexpr uint16_t kTagPcmBits = 14104;
constexpr uint16_t kTagPcmUnusedToo = 14105;
constexpr uint16_t kTagDroppedWord = 14200;
constexpr uint16_t kTagDroppedBytes = 14201;
constexpr uint16_t kTagSoundWord = 14300;
constexpr uint16_t kTagSoundBytes = 14301;
// The WAVE header in front of PCM, and the most PCM one file may make.
constexpr uint64_t kWaveHeaderBytes = 44;
constexpr uint64_t kMostPcmBytes = kMaxFileBlockBytes;


// A count the file announces, against the bytes really left (when the
// stream can tell) and a cap, before anything is allocated for it.
bool FitsInStream(InputStream& input, uint64_t count, uint64_t cap)
{
    if (count > cap)
        return false;
    // A negative result means the stream cannot tell its length. The count then passes on the cap
    // alone, and a shortage shows only when the bytes are read.
    const int64_t left = ChunkDecoder::RemainingBytes(input);
    return left < 0 || count <= static_cast<uint64_t>(left);
}
} // namespace

QVSInterpreter::QVSInterpreter() : QVInterpreter(kQVSInterpreterSource, QVSError::kNullArgument, kTypeSound) {}

HRESULT QVSInterpreter::Read(InputStream* input, const char16_t*, const char16_t*, CComponentAdapter* adapter,
                             Progress*)
{
    // Checked ahead of the try block, so kNullArgument reaches the caller unchanged.
    auto* sound = dynamic_cast<CSoundAdapter*>(adapter);
    if (!sound)
        ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kNullArgument);
    try {
        if (!input)
            ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kNullArgument);
        ReadHeader(*input);
        ReadRecordHeader(*input, kTagEncoding, QVSError::kRecord, __LINE__);
        switch (ReadU32(*input)) {
        case kEncodingCompressedPcm: ReadCompressedPcm(*input, *sound); break;
        case kEncodingDropped: ReadDropped(*input); break;
        case kEncodingSoundBytes: ReadSoundBytes(*input, *sound); break;
        default: ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kRead);
        }
        // Runs for the dropped encoding too, although this call has then given the adapter no
        // bytes.
        sound->ComputeDuration();
    } catch (...) {
        ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kRead);
    }
    return S_OK;
}

// Takes signature, flags, file type and revision in exactly that order. The flags value is read
// only to move past it, and the next record overwrites it.
void QVSInterpreter::ReadHeader(InputStream& input)
{
    const auto require = [](bool condition, int32_t line) {
        if (!condition)
            ThrowQVException(kQVSInterpreterSource, line, QVSError::kHeader);
    };
    ChunkHeader header;
    decoder_.ReadChunkHeader(input, header);
    // The length is in bytes, two for each UTF-16 character: a 10-character signature needs a
    // length of 20. Testing it first means a text of another length is never read.
    require(header.tag == kChunkSignature && header.length == 2 * static_cast<uint32_t>(ChunkFileSignature().GetLength()), __LINE__);
    SignatureChunk signature;
    decoder_.ReadSignature(input, signature);
    require(signature.text.Equals(ChunkFileSignature(), true), __LINE__);
    ValueChunk value;
    decoder_.ReadChunkHeader(input, header);
    require(header.tag == kChunkFlags, __LINE__);
    decoder_.ReadFlags(input, value);
    decoder_.ReadChunkHeader(input, header);
    require(header.tag == kChunkFileType, __LINE__);
    decoder_.ReadFileType(input, value);
    require(value.value == kChunkFileSound, __LINE__);
    decoder_.ReadChunkHeader(input, header);
    require(header.tag == kChunkRevision, __LINE__);
    decoder_.ReadRevision(input, value);
    // Revisions 0 and 1 pass; 2 and above raise kHeader.
    require(value.value <= kWrittenRevision, __LINE__);
}

void QVSInterpreter::ReadCompressedPcm(InputStream& input, CSoundAdapter& adapter)
{
    const auto fail = [](int32_t line) { ThrowQVException(kQVSInterpreterSource, line, QVSError::kCompressedPcm); };
    PcmFormat format;
    // Runs parallel to tags: entry i receives the value of record i. A nullptr entry still has its
    // four bytes read, so that the next header starts at the right place, but the value is
    // discarded.
    uint32_t* const values[] = {nullptr, &format.channels, &format.samplesPerSecond, &format.bitsPerSample, nullptr};
    // Stream order, not numeric order: the data record, 14101, comes after all five of these.
    const uint16_t tags[] = {kTagPcmUnused, kTagPcmChannels, kTagPcmRate, kTagPcmBits, kTagPcmUnusedToo};
    for (size_t i = 0; i < std::size(tags); ++i) {
        ReadRecordHeader(input, tags[i], QVSError::kRecord, __LINE__);
        const uint32_t value = ReadU32(input);
        if (values[i])
            *values[i] = value;
    }
    ReadRecordHeader(input, kTagPcmData, QVSError::kRecord, __LINE__);
    // The body holds the inflated size, the compressed size, then the zlib stream. Below, taking
    // 44 off the cap keeps PCM plus WAVE header within kMostPcmBytes. The extra 64 is leeway for
    // tiny streams: with 0 compressed bytes a claim of 64 passes, and uncompress then refuses the
    // empty stream.
    const uint32_t pcmBytes = ReadU32(input);
    const uint32_t compressedBytes = ReadU32(input);
    // Both counts come from the file: the compressed bytes must be there,
    // and the PCM they claim must be within what inflating them can give.
    if (!FitsInStream(input, compressedBytes, kChunkCapData) ||
        pcmBytes > kMostPcmBytes - kWaveHeaderBytes ||
        static_cast<uint64_t>(pcmBytes) > static_cast<uint64_t>(compressedBytes) * kMaxInflateRatio + 64)
        fail(__LINE__);
    std::vector<uint8_t> compressed(compressedBytes);
    try {
        input.ReadFully(compressed.data(), static_cast<int32_t>(compressedBytes));
    } catch (...) {
        fail(__LINE__);
    }
    // The extra byte keeps the buffer non-empty, so zlib gets a real pointer even when pcmBytes is
    // 0.
    std::vector<uint8_t> pcm(static_cast<size_t>(pcmBytes) + 1);
    // Goes in as the room available and comes back as the bytes written. A stream that inflates
    // past pcmBytes fails; a shorter one is accepted, so 800 bytes from a claim of 1000 give an
    // image of 800.
    uLongf produced = pcmBytes;
    if (uncompress(pcm.data(), &produced, compressed.data(), compressedBytes) != Z_OK)
        fail(__LINE__);
    compressed = {};
    const std::vector<uint8_t> image = MakeWaveImage(format, pcm.data(), static_cast<uint32_t>(produced));
    adapter.SetSoundData(image.data(), static_cast<int32_t>(image.size()));
}

// The caller passes its own line, so the error points at the record that was expected. Only the
// tag is checked here; the length is returned for the caller to use.
ChunkHeader QVSInterpreter::ReadRecordHeader(InputStream& input, uint16_t tag, HRESULT code, int32_t line)
{
    ChunkHeader header;
    decoder_.ReadChunkHeader(input, header);
    if (header.tag != tag)
        ThrowQVException(kQVSInterpreterSource, line, code);
    return header;
}

void QVSInterpreter::ReadDropped(InputStream& input)
{
    ReadRecordHeader(input, kTagDroppedWord, QVSError::kRecord, __LINE__);
    ReadU32(input);
    // This record has no count word of its own, so the header's length says how much to skip.
    const ChunkHeader header = ReadRecordHeader(input, kTagDroppedBytes, QVSError::kRecord, __LINE__);
    // Read in pieces and dropped: nothing is allocated for the length.
    if (!FitsInStream(input, header.length, UINT32_MAX))
        ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kDroppedShort);
    decoder_.SkipChunk(input, header.length);
}

void QVSInterpreter::ReadSoundBytes(InputStream& input, CSoundAdapter& adapter)
{
    ReadRecordHeader(input, kTagSoundWord, QVSError::kHeader, __LINE__);
    ReadU32(input);
    ReadRecordHeader(input, kTagSoundBytes, QVSError::kHeader, __LINE__);
    // The count word inside the record decides how many bytes are read, not the length in the
    // record's header.
    const uint32_t count = ReadU32(input);
    if (!FitsInStream(input, count, kChunkCapData))
        ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kRecord);
    std::vector<uint8_t> bytes(count);
    try {
        input.ReadFully(bytes.data(), static_cast<int32_t>(count));
    } catch (...) {
        ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kRecord);
    }
    adapter.SetSoundData(bytes.data(), static_cast<int32_t>(count));
}

HRESULT QVSInterpreter::Write(OutputStream* output, const char16_t*, CComponentAdapter* adapter, Progress*)
{
    auto* sound = dynamic_cast<CSoundAdapter*>(adapter);
    // Tested before the try block, so the code stays kNullArgument and nothing has been written
    // yet.
    if (!output || !sound)
        ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kNullArgument);
    try {
        ChunkFileHeader header;
        header.flags.value = kWrittenFlags;
        header.fileType.value = kChunkFileSound;
        header.revision.value = kWrittenRevision;
        encoder_.WriteFileHeader(*output, header);
        WriteSoundBytes(*output, *sound);
    } catch (...) {
        ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kWrite);
    }
    return S_OK;
}

void QVSInterpreter::WriteSoundBytes(OutputStream& output, CSoundAdapter& adapter)
{
    const uint8_t* bytes = nullptr;
    int32_t count = 0;
    adapter.GetSoundData(&bytes, &count);
    if (count < 0 || static_cast<uint32_t>(count) > UINT32_MAX - 4)
        ThrowQVException(kQVSInterpreterSource, __LINE__, QVSError::kWrite);
    encoder_.WriteChunkHeader(output, {kTagEncoding, 4});
    output.WriteInt(static_cast<int32_t>(kEncodingSoundBytes));
    encoder_.WriteChunkHeader(output, {kTagSoundWord, 4});
    output.WriteInt(0);
    // The length covers the count word as well as the bytes: a 100-byte sound gives 104, and an
    // empty one gives 4 with no bytes after the count.
    encoder_.WriteChunkHeader(output, {kTagSoundBytes, static_cast<uint32_t>(count) + 4});
    output.WriteInt(count);
    if (count > 0)
        output.WriteFully(bytes, count);
}
