/*
 * Checks how QVAInterpreter turns an animation track into a chunk file and back. Tests go through
 * an adapter around the track: Write output is captured as bytes, and ReadCode feeds bytes to Read
 * and turns exceptions into a result code. TrackFile builds files by hand, so that counts,
 * revisions and records can be made to disagree with what the reader expects. Curves are compared
 * by sampling them, since the file holds control values where the keys hold eases.
 */
#include "Core/PluginQVA/QVAInterpreter.h"

#include "Common/Code/TuvikException.h"
#include "Core/Component/AnimationTrack.h"
#include "Core/Component/AnimationTrackAdapter.h"
#include "Core/PluginQVA/QVAErrors.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/MakeComponent.h"

#include <gtest/gtest.h>

namespace {

CAnimationKey* Key(int32_t time, float value, int32_t easeIn, int32_t easeOut)
{
    auto* key = new CAnimationKey;
    key->SetTime(time);
    key->SetEaseIn(easeIn);
    key->SetEaseOut(easeOut);
    key->SetValue(value);
    return key;
}

// A file with the header and a track block holding the given key records.
std::vector<uint8_t> TrackFile(const std::function<void(std::vector<uint8_t>&)>& keys, uint32_t count,
                               uint32_t flags = 2, float floatRevision = 0.0f)
{
    std::vector<uint8_t> bytes;
    // The last argument is the header's revision, stored as an integer in its final four bytes.
    AppendChunkHeader(bytes, 4, flags, 2);
    // When bit 2 of the flags is clear, the revision is a float instead, so the four bytes just
    // appended are cut off and replaced by floatRevision.
    if (!(flags & 2)) {
        bytes.resize(bytes.size() - 4);
        AppendF32(bytes, floatRevision);
    }
    AppendRecord(bytes, 4100, 0);
    AppendRecord(bytes, 4101, 4);
    AppendU32(bytes, 0);
    std::vector<uint8_t> records;
    keys(records);
    // A record is a two-byte tag and a four-byte length followed by its payload. The payload here
    // is the four-byte count plus the key records, so one Bezier key of 22 bytes gives a length of
    // 26.
    AppendRecord(bytes, 4102, static_cast<uint32_t>(4 + records.size()));
    // The count is written as given and is not derived from the records, which lets a test declare
    // more keys than the file holds.
    AppendU32(bytes, count);
    bytes.insert(bytes.end(), records.begin(), records.end());
    AppendRecord(bytes, 4103, 4);
    AppendF32(bytes, 0.0f);
    AppendRecord(bytes, 4199, 0);
    AppendRecord(bytes, 3999, 0);
    return bytes;
}

class QVAInterpreterTest : public testing::Test {
protected:
    std::unique_ptr<CAnimationTrack> NewTrack() { return MakeComponent<CAnimationTrack>(kTypeAnimationTrack); }

    // Reduces a read to one code: S_OK, the code carried by a CQVExceptionClass, or E_FAIL when
    // the stream raises a CIOException. Other exceptions pass through and fail the test.
    HRESULT ReadCode(const std::vector<uint8_t>& bytes, CAnimationTrack& track)
    {
        MemoryInput input(bytes);
        CAnimationTrackAdapter adapter(&track);
        try {
            interpreter.Read(&input.stream, nullptr, nullptr, &adapter, nullptr);
        } catch (const CQVExceptionClass& error) {
            return error.GetCode();
        } catch (const CIOException&) {
            return E_FAIL;
        }
        return S_OK;
    }

    QVAInterpreter interpreter;
};

TEST_F(QVAInterpreterTest, AWrittenTrackReadsBackWithItsShape)
{
    auto source = NewTrack();
    CKeyCurve& curve = *source->GetKeyCurve();
    curve.InsertKey(Key(0, 0.0f, 100, 30));
    curve.InsertKey(Key(400, 10.0f, 27, 100));
    curve.InsertKey(Key(900, -5.0f, 0, 0));
    CAnimationTrackAdapter adapter(source.get());
    const std::vector<uint8_t> bytes =
        WrittenBytes([&](OutputStream& output) { interpreter.Write(&output, nullptr, &adapter, nullptr); });
    // Header, track start, word, key list of three Bezier keys, float, ends.
    EXPECT_EQ(bytes.size(), 46u + 6 + 10 + (6 + 4 + 3 * 22) + 10 + 6 + 6);

    auto target = NewTrack();
    ASSERT_EQ(ReadCode(bytes, *target), S_OK);
    CKeyCurve& back = *target->GetKeyCurve();
    ASSERT_EQ(back.GetKeyCount(), 3);
    // The range starts before the first key at 0 and runs past the last one at 900, so the values
    // held outside the keys are compared as well as the segments between them.
    for (int32_t t = -50; t <= 1000; t += 25) {
        float expected = 0.0f, actual = 0.0f;
        curve.Evaluate(t, expected);
        back.Evaluate(t, actual);
        EXPECT_NEAR(actual, expected, 0.05f) << t;
    }
}

TEST_F(QVAInterpreterTest, ValueKeysAndUnknownRecordsAreRead)
{
    // Flags of 0 select the float form of the revision, here 1.0. The count of 3 includes the
    // record with tag 5099.
    const auto bytes = TrackFile(
        [](std::vector<uint8_t>& r) {
            AppendRecord(r, 5001, 8);
            AppendU32(r, 100);
            AppendF32(r, 7.0f);
            AppendRecord(r, 5099, 3);
            r.insert(r.end(), {1, 2, 3});
            AppendRecord(r, 5002, 16);
            AppendU32(r, 200);
            AppendF32(r, 1.0f);
            AppendF32(r, 1.0f);
            AppendF32(r, 1.0f);
        },
        3, 0, 1.0f);
    auto track = NewTrack();
    ASSERT_EQ(ReadCode(bytes, *track), S_OK);
    EXPECT_EQ(track->GetKeyCurve()->GetKeyCount(), 1);
    EXPECT_EQ(track->GetKeyCurve()->Begin().GetValue(), 7.0f);
}

TEST_F(QVAInterpreterTest, MalformedFilesFailCleanly)
{
    const auto bezier = [](std::vector<uint8_t>& r) {
        AppendRecord(r, 5002, 16);
        AppendU32(r, 0);
        for (int i = 0; i < 3; ++i)
            AppendF32(r, 1.0f);
    };
    std::vector<uint8_t> cut = TrackFile(bezier, 1);
    // Keeps the header, the track start, the word record, the key list's record head and count,
    // and 12 of the 22 bytes of the key. The data thus ends two bytes into the key's first float.
    cut.resize(46 + 6 + 10 + 6 + 4 + 12);
    std::vector<uint8_t> badSignature = TrackFile(bezier, 1);
    // Byte 8 lies within the 46-byte header, so the file is refused before its track block
    // matters.
    badSignature[8] = 'X';
    std::vector<uint8_t> newRevision;
    // Revision 3 where TrackFile writes 2. The float counterpart in the table uses 1.5, while 1.0
    // is accepted in the test above.
    AppendChunkHeader(newRevision, 4, 2, 3);
    AppendRecord(newRevision, 3999, 0);

    struct Case {
        std::vector<uint8_t> bytes;
        HRESULT code;
    } cases[] = {
        {cut, QVAError::kKeys},
        {TrackFile(bezier, 0xFFFFFFFFu), QVAError::kKeys},
        {badSignature, QVAError::kBadRecord},
        {newRevision, QVAError::kBadRecord},
        {TrackFile(bezier, 1, 0, 1.5f), QVAError::kBadRecord},
        {std::vector<uint8_t>(cut.begin(), cut.begin() + 3), E_FAIL},
    };
    // The index is printed on failure because the cases have no names. The last case, three bytes
    // long, ends inside the header and yields E_FAIL instead of a QVAError code.
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto track = NewTrack();
        EXPECT_EQ(ReadCode(cases[i].bytes, *track), cases[i].code) << i;
    }
}

TEST_F(QVAInterpreterTest, MissingArgumentsRaiseTheFirstCode)
{
    auto track = NewTrack();
    CAnimationTrackAdapter adapter(track.get());
    // The stream is empty, so kNullArgument can come out for the null adapter only if the argument
    // is checked before the header is read.
    MemoryInput input({});
    // The unary plus turns the captureless lambda into a plain function pointer, so further calls
    // with the same signature could join the list.
    for (auto call : {+[](QVAInterpreter& q, InputStream* in, CComponentAdapter* a) {
                          q.Read(in, nullptr, nullptr, a, nullptr);
                      }}) {
        try {
            call(interpreter, nullptr, &adapter);
            ADD_FAILURE();
        } catch (const CQVExceptionClass& error) {
            EXPECT_EQ(error.GetCode(), QVAError::kNullArgument);
        }
        try {
            call(interpreter, &input.stream, nullptr);
            ADD_FAILURE();
        } catch (const CQVExceptionClass& error) {
            EXPECT_EQ(error.GetCode(), QVAError::kNullArgument);
        }
    }
    EXPECT_THROW(interpreter.Write(nullptr, nullptr, &adapter, nullptr), CQVExceptionClass);
    EXPECT_THROW(QVAInterpreter::MakeTrackRecord(nullptr), CQVExceptionClass);
}

} // namespace
