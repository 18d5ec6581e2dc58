/*
 * Pins down the byte format of the typed readers and writers and how they behave when the stream
 * beneath them falls short. Writers put values into a RecordingSink, whose bytes are compared with
 * literals; readers take the same bytes back from a memory reader or from a TrickleStream that
 * hands out small pieces. The typed objects work on an inner stream or sink given by pointer,
 * which can be replaced after a failure. The data variants share the format but refuse eight-byte
 * values.
 */
#include "Common/Code/TuvikException.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"
#include "IO/InputStream.h"
#include "IO/MemoryBlockStream.h"
#include "IO/OutputStream.h"
#include "tests/support/ScriptedStreams.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Bytes = std::string;

// Runs one write action against a fresh sink and returns what arrived. The sink is declared before
// the writer, so it outlives it.
Bytes Written(const std::function<void(OutputStream&)>& write)
{
    RecordingSink sink;
    OutputStream writer(&sink);
    write(writer);
    return sink.GetBytes();
}

// One value in both directions: write must produce exactly bytes, and readsBack must recover the
// value from them.
struct Encoding {
    const char* name;
    std::function<void(OutputStream&)> write;
    Bytes bytes;
    std::function<bool(InputStream&)> readsBack;
};

TEST(TypedStreams, EachValueHasItsLittleEndianEncodingAndReadsBack)
{
    // The byte literals carry explicit lengths because they contain zeros, at which a plain C
    // string would end. 258 is 0x0102 and so is stored as 02 01 00 00; -2.5 is 0xC004000000000000
    // and ends in 04 C0. WriteLong produces four bytes, not eight. A wide string is stored without
    // length or terminator, so the reader has to set the length before reading.
    const Encoding cases[] = {
        {"int 258", [](OutputStream& w) { w.WriteInt(258); }, Bytes("\x02\x01\x00\x00", 4),
         [](InputStream& r) { int32_t v = 0; r.ReadInt(&v); return v == 258; }},
        {"int -2", [](OutputStream& w) { w.WriteInt(-2); }, Bytes("\xFE\xFF\xFF\xFF", 4),
         [](InputStream& r) { int32_t v = 0; r.ReadInt(&v); return v == -2; }},
        {"long 0x01020304", [](OutputStream& w) { w.WriteLong(0x01020304); }, Bytes("\x04\x03\x02\x01", 4),
         [](InputStream& r) { int32_t v = 0; r.ReadLong(&v); return v == 0x01020304; }},
        {"float 1.0", [](OutputStream& w) { w.WriteFloat(1.0f); }, Bytes("\x00\x00\x80\x3F", 4),
         [](InputStream& r) { float v = 0; r.ReadFloat(&v); return v == 1.0f; }},
        {"double -2.5", [](OutputStream& w) { w.WriteDouble(-2.5); }, Bytes("\x00\x00\x00\x00\x00\x00\x04\xC0", 8),
         [](InputStream& r) { double v = 0; r.ReadDouble(&v); return v == -2.5; }},
        {"short -3", [](OutputStream& w) { w.WriteShort(-3); }, Bytes("\xFD\xFF", 2),
         [](InputStream& r) { int16_t v = 0; r.ReadShort(&v); return v == -3; }},
        {"wide char U+20AC", [](OutputStream& w) { w.WriteWideChar(u'\u20AC'); }, Bytes("\xAC\x20", 2),
         [](InputStream& r) { char16_t v = 0; r.ReadWideChar(&v); return v == u'\u20AC'; }},
        {"byte -1", [](OutputStream& w) { w.WriteByte(static_cast<char>(-1)); }, Bytes("\xFF", 1),
         [](InputStream& r) { char v = 0; r.ReadByte(&v); return v == static_cast<char>(-1); }},
        {"unsigned byte 200", [](OutputStream& w) { w.WriteUnsignedByte(200); }, Bytes("\xC8", 1),
         [](InputStream& r) { unsigned char v = 0; r.ReadUnsignedByte(&v); return v == 200; }},
        {"wide string 'ab'", [](OutputStream& w) { WriteWideStringChars(w, WideString(u"ab")); }, Bytes("a\0b\0", 4),
         [](InputStream& r) { WideString s; s.SetLength(2); ReadWideString(r, s); return s == WideString(u"ab"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Written(c.write), c.bytes);
        BufferedMemoryReader memory;
        memory.SetBuffer(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        InputStream reader(&memory);
        EXPECT_TRUE(c.readsBack(reader));
        char extra = 0;
        // A further read that returns 0 proves that no byte of the value was left behind.
        EXPECT_EQ(memory.Read(&extra, 1), 0) << "the value used exactly its bytes";
    }
}

TEST(TypedStreams, WritesChainInOrder)
{
    // Each write returns the writer, which allows the chain. The values follow one another without
    // padding: 1 + 2 + 4 gives 7 bytes.
    const Bytes bytes = Written([](OutputStream& w) { w.WriteByte('A').WriteShort(1).WriteInt(2); });
    EXPECT_EQ(bytes, Bytes("A\x01\x00\x02\x00\x00\x00", 7));
}

TEST(TypedStreams, ValueCutShortByTheEndOfDataRaises)
{
    TrickleStream oneByte("\x01");
    InputStream reader(&oneByte);
    int16_t value = 0;
    EXPECT_THROW(reader.ReadShort(&value), CIOException);

    // With no byte at all the read must raise too, rather than report an ordinary end of data.
    TrickleStream empty("");
    reader.SetInner(&empty);
    unsigned char byte = 0;
    EXPECT_THROW(reader.ReadUnsignedByte(&byte), CIOException);
}

TEST(TypedStreams, ReadFullyAsksAgainUntilTheCountIsThere)
{
    TrickleStream trickle(Bytes("\x04\x03\x02\x01\x08\x07\x06\x05", 8), 3);
    InputStream reader(&trickle);
    int32_t first = 0;
    int32_t second = 0;
    reader.ReadInt(&first).ReadInt(&second);
    EXPECT_EQ(first, 0x01020304);
    EXPECT_EQ(second, 0x05060708);
    // At no more than 3 bytes a time, an int takes a request for 4 and then one for the missing 1.
    // The reader asks for no more than the current value needs, so the second int starts at the
    // right byte.
    EXPECT_EQ(trickle.GetRequests(), (std::vector<int32_t>{4, 1, 4, 1}));
}

TEST(TypedStreams, ReaderStaysUsableAfterAFailure)
{
    TrickleStream stream("\x07");
    InputStream reader(&stream);
    int32_t wide = 0;
    EXPECT_THROW(reader.ReadInt(&wide), CIOException);
    // Only the inner stream is replaced; the failed read must leave nothing in the reader that
    // spoils the next one.
    TrickleStream next("\x09");
    reader.SetInner(&next);
    char value = 0;
    reader.ReadByte(&value);
    EXPECT_EQ(value, 9);
}

TEST(TypedStreams, WriteFullyRaisesWhenTheSinkTakesLess)
{
    // The four bytes of an int exceed the sink's limit of 3, while the two of a short fit. The
    // earlier failure must not carry over to the second write.
    RecordingSink sink(3);
    OutputStream writer(&sink);
    EXPECT_THROW(writer.WriteInt(1), CIOException);
    EXPECT_NO_THROW(writer.WriteShort(1));
}

TEST(TypedStreams, TypedReaderNeverSeeksEvenOverASeekableStream)
{
    const char bytes[10] = {};
    BufferedMemoryReader memory;
    memory.SetBuffer(bytes, sizeof bytes);
    // Starting at 4 makes a seek that got through to the inner stream visible, since it would move
    // the position to 0.
    memory.Seek(kSeekFromStart, 4);
    InputStream reader(&memory);
    EXPECT_EQ(reader.Seek(kSeekFromStart, 0), -1);
    EXPECT_EQ(reader.Tell(), -1);
    EXPECT_EQ(memory.Tell(), 4);
}

TEST(TypedStreams, ReadCloseAndIsOpenReachTheInnerStream)
{
    TrickleStream stream("xy");
    InputStream reader(&stream);
    char buffer[2] = {};
    EXPECT_EQ(reader.Read(buffer, 2), 2);
    EXPECT_TRUE(reader.IsOpen());
    reader.Close();
    EXPECT_TRUE(stream.WasClosed());
    EXPECT_FALSE(reader.IsOpen());
    // Without an inner stream the reader counts as closed, and reading raises instead of returning
    // 0.
    EXPECT_FALSE(InputStream().IsOpen());
    EXPECT_THROW(InputStream().Read(buffer, 1), CIOException);
}

TEST(TypedStreams, GetNameRefusesABufferShorterThanTheName)
{
    InputStream reader;
    reader.SetName(WideString(u"chunk"));
    // The '#' marks show which elements a call has written.
    char16_t buffer[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
    int32_t tooSmall = 4;
    EXPECT_THROW(reader.GetName(buffer, &tooSmall), CIOException);
    EXPECT_EQ(buffer[0], u'#');

    // A capacity equal to the name's length is enough, but then no terminator is written: the
    // sixth element is still '#'.
    int32_t exact = 5;
    reader.GetName(buffer, &exact);
    EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"chunk#"));

    // With room to spare a terminator follows the name. The buffer still holds "chunk###", so
    // without it the comparison below would read on past "out".
    int32_t roomy = 8;
    OutputStream writer;
    writer.SetName(WideString(u"out"));
    writer.GetName(buffer, &roomy);
    EXPECT_EQ(std::u16string(buffer), std::u16string(u"out"));
    int32_t two = 2;
    EXPECT_THROW(writer.GetName(buffer, &two), CIOException);
}

TEST(TypedStreams, FactoriesMakeTheirOwnClass)
{
    TrickleStream stream("");
    RecordingSink sink;
    // The factory methods are called on const objects that serve as prototypes: the class of the
    // object decides the class of the result, and the new stream gets the pointer passed in, not
    // the prototype's own.
    const DataInputStream dataReader;
    const DataOutputStream dataWriter;
    const InputStream plainReader;
    EXPECT_NE(dynamic_cast<DataInputStream*>(dataReader.CreateEmpty().get()), nullptr);
    EXPECT_EQ(dataReader.Create(&stream)->GetInner(), &stream);
    EXPECT_NE(dynamic_cast<DataInputStream*>(dataReader.Create(&stream).get()), nullptr);
    EXPECT_EQ(dynamic_cast<DataInputStream*>(plainReader.Create(&stream).get()), nullptr);
    EXPECT_NE(dynamic_cast<DataOutputStream*>(dataWriter.Create(&sink).get()), nullptr);
    EXPECT_EQ(dataWriter.Create(&sink)->GetSink(), &sink);
    EXPECT_EQ(dataWriter.CreateEmpty()->GetSink(), nullptr);
}

TEST(TypedStreams, DataVariantsRefuseEightByteValuesAndMoveTheRest)
{
    RecordingSink sink;
    DataOutputStream writer(&sink);
    EXPECT_THROW(writer.WriteDouble(1.0), CIOException);
    writer.WriteInt(258).WriteFloat(1.0f).WriteShort(-3);
    // The output starts with the int, so the refused double has left no bytes behind.
    EXPECT_EQ(sink.GetBytes(), Bytes("\x02\x01\x00\x00\x00\x00\x80\x3F\xFD\xFF", 10));

    // Eight spare bytes follow the values, so the double is refused for its type and not for lack
    // of data.
    TrickleStream stream(sink.GetBytes() + Bytes(8, '\0'));
    DataInputStream reader(&stream);
    int32_t i = 0;
    float f = 0;
    int16_t s = 0;
    reader.ReadInt(&i).ReadFloat(&f).ReadShort(&s);
    EXPECT_EQ(i, 258);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(s, -3);
    // The value 7 shows that a refused read leaves the caller's variable alone.
    double d = 7;
    EXPECT_THROW(reader.ReadDouble(&d), CIOException);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(stream.GetRequests().size(), 3u) << "the refused read asked the stream for nothing";
}

} // namespace
