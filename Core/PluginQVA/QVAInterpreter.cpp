/*
 * Moves an animation track between a chunk stream and the adapter's key curve. On reading, the
 * top-level loop handles the file's header chunks and hands the track block to ReadTrack, which
 * gathers the stored keys in a KeyList and has TrackKeys build the curve from it. On writing, the
 * curve is first copied into a TrackRecord, which the encoder then puts out in one call. A
 * malformed record raises kBadRecord from inside the read loops.
 */
#include "Core/PluginQVA/QVAInterpreter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/AnimationTrackAdapter.h"
#include "Core/Component/KeyCurve.h"
#include "Core/PluginQVA/QVAErrors.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/InputStream.h"
#include "IO/OutputStream.h"

namespace {
constexpr char16_t kQVAInterpreterSource[] = u"Core\\PluginQVA\\QVAInterpreter";
constexpr uint32_t kWrittenFlags = 2;
constexpr uint32_t kWrittenRevision = 2;
// Integer revisions are compared against this bound: 2 is still read, 3 raises.
constexpr uint32_t kFirstUnreadableRevision = 3;

// Negative results count as failures, so a success code other than S_OK passes.
void Check(HRESULT result, int32_t line)
{
    if (result < 0)
        ThrowQVException(kQVAInterpreterSource, line, QVAError::kBadRecord);
}

void Require(bool condition, int32_t line)
{
    if (!condition)
        ThrowQVException(kQVAInterpreterSource, line, QVAError::kBadRecord);
}
} // namespace

QVAInterpreter::QVAInterpreter() : QVInterpreter(kQVAInterpreterSource, QVAError::kNullArgument, kTypeAnimationTrack) {}

HRESULT QVAInterpreter::Read(InputStream* input, const char16_t*, const char16_t*, CComponentAdapter* adapter,
                             Progress*)
{
    auto* track = dynamic_cast<CAnimationTrackAdapter*>(adapter);
    if (!input || !track)
        ThrowQVException(kQVAInterpreterSource, __LINE__, QVAError::kNullArgument);
    ThrowIfFailed(ReadRecords(*input, *track), kQVAInterpreterSource, __LINE__, QVAError::kRead);
    return S_OK;
}

// Leaves normally on an end-of-file chunk, met here or inside the track block; other trouble
// leaves by exception.
HRESULT QVAInterpreter::ReadRecords(InputStream& input, CAnimationTrackAdapter& adapter)
{
    // Kept outside the loop because a later revision chunk depends on the flags chunk read before
    // it.
    ValueChunk flags;
    for (;;) {
        ChunkHeader header;
        Check(decoder_.ReadChunkHeader(input, header), __LINE__);
        switch (header.tag) {
        case kChunkEndOfFile: return S_OK;
        case kChunkSignature: {
            SignatureChunk signature;
            Check(decoder_.ReadSignature(input, signature), __LINE__);
            Require(signature.text.Equals(ChunkFileSignature(), true), __LINE__);
            break;
        }
        case kChunkFlags: Check(decoder_.ReadFlags(input, flags), __LINE__); break;
        // The value is read to move the stream past it and is not compared with the track file
        // type.
        case kChunkFileType: {
            ValueChunk fileType;
            Check(decoder_.ReadFileType(input, fileType), __LINE__);
            break;
        }
        case kChunkRevision:
            // The flag decides how the revision is stored. Reading it in the wrong form would test
            // a meaningless number.
            if (flags.value & kChunkFlagIntegerRevision) {
                ValueChunk revision;
                Check(decoder_.ReadRevision(input, revision), __LINE__);
                Require(revision.value < kFirstUnreadableRevision, __LINE__);
            } else {
                float revision = 0.0f;
                input.ReadFloat(&revision);
                // A float revision of 1.0 passes, 1.5 raises.
                Require(!(revision > 1.0f), __LINE__);
            }
            break;
        case kTagTrackStart:
            // The block has already consumed the end-of-file chunk, so reading another header
            // would run past the end.
            if (ReadTrack(input, adapter))
                return S_OK;
            break;
        // Unknown chunks are stepped over by their stored length, which puts the stream at the
        // next header.
        default: Check(decoder_.SkipChunk(input, header.length), __LINE__); break;
        }
    }
}

bool QVAInterpreter::ReadTrack(InputStream& input, CAnimationTrackAdapter& adapter)
{
    // Stays empty when the block has no key list; BuildCurve then adds no key and just sorts the
    // curve.
    KeyList list;
    bool endOfFile = false;
    for (bool open = true; open;) {
        ChunkHeader header;
        Check(decoder_.ReadChunkHeader(input, header), __LINE__);
        switch (header.tag) {
        // The end of the file also closes an open block; the flag tells the caller which of the
        // two ended it.
        case kChunkEndOfFile: endOfFile = true; [[fallthrough]];
        case kChunkEndOfTrack: open = false; break;
        case kTagTrackWord: {
            ValueChunk word;
            Check(decoder_.ReadTrackWord(input, word), __LINE__);
            break;
        }
        case kTagKeyList: Check(decoder_.ReadKeys(input, list), __LINE__); break;
        case kTagTrackFloat: {
            float value = 0.0f;
            Check(decoder_.ReadTrackFloat(input, value), __LINE__);
            break;
        }
        default: Check(decoder_.SkipChunk(input, header.length), __LINE__); break;
        }
    }
    // The curve is touched after the whole block has been read, so a bad chunk raises with the
    // curve unchanged.
    CKeyCurve* curve = adapter.GetKeyCurve();
    Require(curve != nullptr, __LINE__);
    TrackKeys::BuildCurve(list, *curve);
    return endOfFile;
}

HRESULT QVAInterpreter::Write(OutputStream* output, const char16_t*, CComponentAdapter* adapter, Progress*)
{
    auto* track = dynamic_cast<CAnimationTrackAdapter*>(adapter);
    if (!output || !track)
        ThrowQVException(kQVAInterpreterSource, __LINE__, QVAError::kNullArgument);
    CKeyCurve* curve = track->GetKeyCurve();
    // A track without a curve raises kWrite, unlike a null output or an adapter of another type,
    // which raise kNullArgument.
    if (!curve)
        ThrowQVException(kQVAInterpreterSource, __LINE__, QVAError::kWrite);
    const std::unique_ptr<TrackRecord> record = MakeTrackRecord(curve);
    ThrowIfFailed(encoder_.WriteTrack(*output, *record), kQVAInterpreterSource, __LINE__, QVAError::kWrite);
    return S_OK;
}

// Copies the curve's keys into a new record that the caller owns. The track word and float keep
// the zero defaults of TrackRecord.
std::unique_ptr<TrackRecord> QVAInterpreter::MakeTrackRecord(CKeyCurve* curve)
{
    if (!curve)
        ThrowQVException(kQVAInterpreterSource, __LINE__, QVAError::kNullArgument);
    auto record = std::make_unique<TrackRecord>();
    record->header.flags.value = kWrittenFlags;
    record->header.fileType.value = kChunkFileAnimationTrack;
    record->header.revision.value = kWrittenRevision;
    // A fresh TrackRecord holds a null key list, so it must be set here even for a curve without
    // keys.
    record->keys = std::make_unique<KeyList>(TrackKeys::MakeKeyList(*curve));
    return record;
}
