/*
 * Checks how QVBInterpreter stores a behavior in a chunk file and reads it back. Write sends the
 * behavior's XML through compression into one script record, followed by an end record; Read also
 * accepts a record that holds the XML uncompressed. The fixture supplies the service provider that
 * the interpreter needs before it can read, and wraps behaviors in adapters. Some tests take the
 * written bytes apart by offset, others build files by hand with one part wrong.
 */
#include "Core/PluginQVB/QVBInterpreter.h"

#include "Core/Component/Behavior.h"
#include "Core/Component/BehaviorAdapter.h"
#include "Core/PluginQVB/BVSErrors.h"
#include "Core/PluginQVB/ScriptCompression.h"
#include "Core/UCXLib/ServiceProvider.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/Publishable.h"
#include "IO/MemoryBlockStream.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Parameter z comes before a, so a test can tell the order of the file from the order by name.
constexpr char kPlainXml[] = "<?xml version=\"1.0\"?><BEHAVIOR NAME=\"Plain\" VERSION=\"4\"><HEADER>"
                             "<PARAM NAME=\"z\" FORMALNAME=\"Z\" TYPE=\"LONG\" VALUE=\"3\"/>"
                             "<PARAM NAME=\"a\" FORMALNAME=\"A\" TYPE=\"FLOAT\" VALUE=\"1.5\"/>"
                             "</HEADER><SCRIPT><![CDATA[go();]]></SCRIPT></BEHAVIOR>";

CBVSParam Param(const char16_t* name, int32_t type, const char16_t* value)
{
    CBVSParam parameter;
    parameter.SetName(WideString(name));
    parameter.SetFormalName(WideString(u"Formal"));
    parameter.SetType(type);
    parameter.SetValueFromText(WideString(value));
    return parameter;
}

class QVBInterpreterTest : public testing::Test {
protected:
    // Must precede a read: an interpreter without its provider fails, as the last test shows.
    void SetUp() override { interpreter.Initialize(kInterpreterServiceProvider, &provider); }

    std::unique_ptr<CBehavior> NewBehavior() { return MakeComponent<CBehavior>(kTypeBehavior); }

    std::vector<uint8_t> Write(CBehavior& behavior)
    {
        CBehaviorAdapter adapter(&behavior);
        return WrittenBytes([&](OutputStream& output) { interpreter.Write(&output, nullptr, &adapter, nullptr); });
    }

    // Expects the failure reported by Read to carry kDecode as its inner code, whatever the outer
    // code is. Just CQVExceptionClass is caught, so a stream exception that got through unwrapped
    // would fail the test.
    HRESULT ReadCode(const std::vector<uint8_t>& bytes, CBehavior& behavior)
    {
        MemoryInput input(bytes);
        CBehaviorAdapter adapter(&behavior);
        try {
            interpreter.Read(&input.stream, nullptr, nullptr, &adapter, nullptr);
        } catch (const CQVExceptionClass& error) {
            EXPECT_EQ(error.GetInnerCode(), BVSError::kDecode);
            return error.GetCode();
        }
        return S_OK;
    }

    // Puts the XML directly after the six-byte record head, with no compression fields and no end
    // record.
    static std::vector<uint8_t> PlainFile(const std::string& xml)
    {
        std::vector<uint8_t> bytes;
        AppendChunkHeader(bytes, 2);
        AppendRecord(bytes, 6000, static_cast<uint32_t>(xml.size()));
        bytes.insert(bytes.end(), xml.begin(), xml.end());
        return bytes;
    }

    // Declared before the interpreter, which receives its address, so it is destroyed after it.
    ServiceProvider provider;
    QVBInterpreter interpreter;
};

TEST_F(QVBInterpreterTest, AWrittenBehaviorReadsBackWhole)
{
    auto source = NewBehavior();
    source->SetBehaviorName(WideString(u"Spin <fast>"));
    source->SetVersion(3);
    // Contains "]]>", which cannot stand inside one CDATA section and has to survive being split.
    source->SetScriptText(u"function onUpdate() {\r\n\tif (a]]>b) go();\r\n}");
    source->SetParameter(WideString(u"speed"), Param(u"speed", CBVSParam::kFloat, u"2.5"));
    source->SetParameter(WideString(u"axis"), Param(u"axis", CBVSParam::kList, u"x,y,z;2"));
    const std::vector<uint8_t> bytes = Write(*source);

    auto target = NewBehavior();
    ASSERT_EQ(ReadCode(bytes, *target), S_OK);
    EXPECT_EQ(target->GetName(), WideString(u"Spin <fast>"));
    EXPECT_EQ(target->GetVersion(), 3);
    // Searches for a part instead of comparing the whole, because the script read back also holds
    // the line breaks and indent the encoder puts around it.
    EXPECT_NE(target->GetScriptText().Find(WideString(u"if (a]]>b) go();")), -1);
    CBehavior::ParameterMap parameters;
    target->GetParameterList(parameters);
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_FLOAT_EQ(parameters.at(WideString(u"speed")).GetValue().AsFloat(), 2.5f);
    EXPECT_EQ(parameters.at(WideString(u"axis")).GetValueText(), WideString(u"x,y,z;2"));
    EXPECT_EQ(target->GetPublishable()->GetParameters().size(), 2u);
}

TEST_F(QVBInterpreterTest, TheWrittenFileIsHeaderCompressedScriptAndEnd)
{
    auto behavior = NewBehavior();
    behavior->SetBehaviorName(WideString(u"B"));
    const std::vector<uint8_t> bytes = Write(*behavior);
    std::vector<uint8_t> header;
    AppendChunkHeader(header, 2);
    // The 22 bytes are the record head of 6 and four fields of 4 each that precede the compressed
    // data; the last 6 are the end record. The check also keeps the offsets used below inside the
    // vector.
    ASSERT_GT(bytes.size(), header.size() + 22 + 6);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));

    size_t at = header.size();
    // Assembles a little-endian number byte by byte, independent of the host's byte order and of
    // alignment.
    auto u32 = [&](size_t offset) {
        return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 | uint32_t{bytes[offset + 2]} << 16 |
               uint32_t{bytes[offset + 3]} << 24;
    };
    EXPECT_EQ(bytes[at] | bytes[at + 1] << 8, 6000);
    // The length counts from after the six-byte head, so it covers the 16 bytes of fields plus the
    // compressed data. The record therefore ends at 6 + length from its start.
    const uint32_t length = u32(at + 2);
    EXPECT_EQ(u32(at + 6), 0u);
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(at) + 10, bytes.begin() + static_cast<long>(at) + 14),
              "TUVK");
    EXPECT_EQ(u32(at + 14), 0u);
    // Size of the XML before compression, which inflating needs as its target and which must match
    // the result.
    const uint32_t textLength = u32(at + 18);
    const std::vector<uint8_t> compressed(bytes.begin() + static_cast<long>(at) + 22,
                                          bytes.begin() + static_cast<long>(at + 6 + length));
    std::string xml;
    ASSERT_TRUE(ScriptCompression::Inflate(compressed, textLength, xml));
    EXPECT_EQ(xml.size(), textLength);
    // rfind with position 0 tests for a prefix. The version was not set on the behavior, so 1 is
    // its default.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\"?>\r\n<BEHAVIOR NAME=\"B\" VERSION=\"1\">", 0), 0u) << xml;
    at += 6 + length;
    // Nothing may follow the six-byte end record.
    ASSERT_EQ(bytes.size(), at + 6);
    EXPECT_EQ(bytes[at] | bytes[at + 1] << 8, 7999);
}

TEST_F(QVBInterpreterTest, PlainXmlIsReadAndParametersArriveByName)
{
    auto behavior = NewBehavior();
    ASSERT_EQ(ReadCode(PlainFile(kPlainXml), *behavior), S_OK);
    EXPECT_EQ(behavior->GetName(), WideString(u"Plain"));
    EXPECT_EQ(behavior->GetVersion(), 4);
    EXPECT_EQ(behavior->GetScriptText(), WideString(u"go();"));
    CBehaviorAdapter adapter(behavior.get());
    BehaviorParamRecord record;
    ASSERT_TRUE(adapter.GetParameter(0, record));
    // The file lists z first, yet index 0 is a: the parameters are kept sorted by name.
    EXPECT_EQ(record.name, WideString(u"a"));
    ASSERT_TRUE(adapter.GetParameter(1, record));
    EXPECT_EQ(record.name, WideString(u"z"));
    EXPECT_EQ(record.value, WideString(u"3"));
    EXPECT_FALSE(adapter.GetParameter(2, record));
    // An index past the end returns false and leaves the record as the previous call filled it.
    EXPECT_EQ(record.name, WideString(u"z"));

    // An end record after the plain text is not part of it.
    std::vector<uint8_t> withEnd = PlainFile(kPlainXml);
    AppendRecord(withEnd, 7999, 0);
    auto again = NewBehavior();
    EXPECT_EQ(ReadCode(withEnd, *again), S_OK);
}

TEST_F(QVBInterpreterTest, MalformedFilesFailAsReadFailures)
{
    // Builds a compressed script record in the layout Write produces, but with a free choice of
    // tag, declared text length and data. The 16 in the record length stands for the four fields
    // before the data.
    const auto compressedWith = [](const char* magic, uint32_t length, const std::vector<uint8_t>& zlib) {
        std::vector<uint8_t> bytes;
        AppendChunkHeader(bytes, 2);
        AppendRecord(bytes, 6000, static_cast<uint32_t>(16 + zlib.size()));
        AppendU32(bytes, 0);
        bytes.insert(bytes.end(), magic, magic + 4);
        AppendU32(bytes, 0);
        AppendU32(bytes, length);
        bytes.insert(bytes.end(), zlib.begin(), zlib.end());
        return bytes;
    };
    std::vector<uint8_t> zlib;
    ASSERT_TRUE(ScriptCompression::Compress(kPlainXml, zlib));
    const uint32_t size = static_cast<uint32_t>(std::strlen(kPlainXml));

    std::vector<uint8_t> wrongType;
    AppendChunkHeader(wrongType, 1);
    std::vector<uint8_t> noScript;
    // An end record stands where the script record is expected.
    AppendChunkHeader(noScript, 2);
    AppendRecord(noScript, 7999, 0);
    AppendU32(noScript, 0);
    std::vector<uint8_t> wrongSignature = PlainFile(kPlainXml);
    wrongSignature[6] = 'X';

    // In the compressed cases one thing is wrong at a time: the tag, a text length far too large,
    // a length one short of what the data inflates to, and data without its last 6 bytes, which
    // include the four-byte checksum that closes a zlib stream. The last file stops after 9 bytes,
    // inside the header. They must all end in the same outer code.
    const std::vector<std::vector<uint8_t>> files = {
        wrongType,
        noScript,
        wrongSignature,
        compressedWith("TUVX", size, zlib),
        compressedWith("TUVK", 0xFFFFFFFFu, zlib),
        compressedWith("TUVK", size - 1, zlib),
        compressedWith("TUVK", size, std::vector<uint8_t>(zlib.begin(), zlib.end() - 6)),
        PlainFile("<?xml version=\"1.0\"?><BEHAVIOR>"),
        std::vector<uint8_t>(wrongType.begin(), wrongType.begin() + 9),
    };
    for (size_t i = 0; i < files.size(); ++i) {
        auto behavior = NewBehavior();
        EXPECT_EQ(ReadCode(files[i], *behavior), BVSError::kRead) << i;
    }
    auto behavior = NewBehavior();
    // The same builder with correct values succeeds, which shows that the failures above come from
    // the altered part and not from the layout it writes.
    EXPECT_EQ(ReadCode(compressedWith("TUVK", size, zlib), *behavior), S_OK);
}

TEST_F(QVBInterpreterTest, ScriptsBeyondEightBitsAndMissingArgumentsFail)
{
    auto behavior = NewBehavior();
    behavior->SetScriptText(u"snow = \"\u2603\";");
    CBehaviorAdapter adapter(behavior.get());
    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    try {
        interpreter.Write(&output, nullptr, &adapter, nullptr);
        // Reached if Write returns normally; without it a missing exception would go unnoticed.
        ADD_FAILURE() << "written";
    } catch (const CQVExceptionClass& error) {
        // The encoder raises kBuild for such a character, as its own tests show, but callers of
        // Write see kWriteFailed.
        EXPECT_EQ(error.GetCode(), BVSError::kWriteFailed);
    }
    EXPECT_THROW(interpreter.Write(nullptr, nullptr, &adapter, nullptr), CQVExceptionClass);
    MemoryInput input(PlainFile(kPlainXml));
    EXPECT_THROW(interpreter.Read(&input.stream, nullptr, nullptr, nullptr, nullptr), CQVExceptionClass);

    // Initialize is not called, so there is no provider. Read reports this with kWrite and not
    // with the kRead that malformed files give.
    QVBInterpreter unready;
    try {
        unready.Read(&input.stream, nullptr, nullptr, &adapter, nullptr);
        ADD_FAILURE() << "read";
    } catch (const CQVExceptionClass& error) {
        EXPECT_EQ(error.GetCode(), BVSError::kWrite);
    }
}

} // namespace
