/*
 * Checks the XML form of a behavior in both directions. BVSDecoder parses a document into a
 * BehaviorDescription, BVSEncoder builds a document from one, and the round-trip tests feed the
 * encoder's text back to the decoder. Small helpers assemble documents and parameters so that a
 * test states just the part it is about. The last test covers the byte level, where a stream is
 * read whole into a buffer and a document is written to a sink.
 */
#include "Core/PluginQVB/BVSDecoder.h"
#include "Core/PluginQVB/BVSEncoder.h"
#include "Core/PluginQVB/BVSErrors.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/MemoryBlockStream.h"

#include "tests/support/RaisesQVException.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char16_t kDecoder[] = u"Core\\PluginQVB\\BVSDecoder";

// Passes the length explicitly, so the text is taken by its size and not up to a terminator.
WideString Text(const std::u16string& text)
{
    WideString result;
    result.Append(text.data(), static_cast<int32_t>(text.size()));
    return result;
}

// Uses a new decoder and a new description, so nothing carries over between two calls.
BehaviorDescription Parse(const std::u16string& document)
{
    BVSDecoder decoder;
    BehaviorDescription description;
    decoder.Parse(Text(document), description);
    return description;
}

// Header and script are inserted without escaping, which lets a test pass markup, CDATA sections
// or broken elements. The name Spin and version 12 are fixed.
std::u16string Document(const std::u16string& header, const std::u16string& script)
{
    return u"<?xml version=\"1.0\"?>\r\n<BEHAVIOR NAME=\"Spin\" VERSION=\"12\"><HEADER>" + header +
           u"</HEADER><SCRIPT>" + script + u"</SCRIPT></BEHAVIOR>";
}

// Help, the animatable flag and the range stay at their defaults, which FormatParam writes as an
// empty text, 0 and 0.000000.
CBVSParam Param(const char16_t* name, int32_t type, const char16_t* value)
{
    CBVSParam parameter;
    parameter.SetName(WideString(name));
    parameter.SetFormalName(WideString(u"Formal"));
    parameter.SetType(type);
    parameter.SetValueFromText(WideString(value));
    return parameter;
}

TEST(BehaviorXmlRead, ScriptComesFromCDataOnlyWithCrLfBreaks)
{
    const BehaviorDescription description =
        Parse(Document(u"", u"ignored<![CDATA[a\nb]]> also ignored <![CDATA[c]]>"));
    EXPECT_EQ(description.name, WideString(u"Spin"));
    EXPECT_EQ(description.version, 12);
    // Text outside the CDATA sections is dropped and the sections are joined without a separator.
    // The lone line feed becomes a carriage return and line feed, so "a\nb" and "c" give
    // "a\r\nbc".
    EXPECT_EQ(description.script, WideString(u"a\r\nbc"));
}

TEST(BehaviorXmlRead, ParamsTakeDefaultsAndTheFirstOfANameWins)
{
    const BehaviorDescription description = Parse(Document(
        u"<PARAM NAME=\"speed\" FORMALNAME=\"Speed\" TYPE=\"FLOAT\" VALUE=\"2.5\" ANIMATABLE=\"-1\" MIN=\"1\" MAX=\"9\"/>"
        u"<PARAM NAME=\"speed\" FORMALNAME=\"Other\" TYPE=\"LONG\"/>"
        u"<PARAM NAME=\"count\" FORMALNAME=\"Count\" TYPE=\"long\"/>",
        u""));
    // Three elements but two names: the second "speed" is ignored as a whole, so neither its
    // formal name nor its LONG type replaces the first one's.
    ASSERT_EQ(description.params.size(), 2u);
    const CBVSParam& speed = description.params.at(WideString(u"speed"));
    EXPECT_EQ(speed.GetFormalName(), WideString(u"Speed"));
    EXPECT_FLOAT_EQ(speed.GetValue().AsFloat(), 2.5f);
    EXPECT_TRUE(speed.IsAnimatable());
    EXPECT_FLOAT_EQ(speed.GetMin(), 1.0f);
    EXPECT_FLOAT_EQ(speed.GetMax(), 9.0f);
    // The type was given as lower case "long" and is accepted; the mixed case "Float" is refused
    // in the table of bad documents below. Attributes left out become empty or zero.
    const CBVSParam& count = description.params.at(WideString(u"count"));
    EXPECT_EQ(count.GetHelp(), WideString());
    EXPECT_EQ(count.GetValue().AsLong(), 0);
    EXPECT_FALSE(count.IsAnimatable());
    EXPECT_EQ(count.GetMin(), 0.0f);
}

TEST(BehaviorXmlRead, NamesAreCaseSensitiveAndVersionsNumeric)
{
    // A root element in the wrong case is not an error. It is simply not recognized, so the
    // description keeps its empty name and version 0.
    const BehaviorDescription lower = Parse(u"<behavior NAME=\"x\" VERSION=\"3\"/>");
    EXPECT_EQ(lower.name, WideString());
    EXPECT_EQ(lower.version, 0);
    EXPECT_EQ(Parse(u"<BEHAVIOR VERSION=\"abc\"/>").version, 0);
}

TEST(BehaviorXmlRead, BadDocumentsFailCleanly)
{
    // The first three documents each lack one required attribute, in turn NAME, FORMALNAME and
    // TYPE, and fail with kRead. Malformed or empty text and a document type with an external
    // entity fail with kParse, before any attribute is looked at.
    struct Case {
        std::u16string document;
        HRESULT code;
    } cases[] = {
        {Document(u"<PARAM FORMALNAME=\"F\" TYPE=\"LONG\"/>", u""), BVSError::kRead},
        {Document(u"<PARAM NAME=\"n\" TYPE=\"LONG\"/>", u""), BVSError::kRead},
        {Document(u"<PARAM NAME=\"n\" FORMALNAME=\"F\"/>", u""), BVSError::kRead},
        {Document(u"<PARAM NAME=\"n\" FORMALNAME=\"F\" TYPE=\"Float\"/>", u""), E_FAIL},
        {u"<BEHAVIOR><HEADER></BEHAVIOR>", BVSError::kParse},
        {u"", BVSError::kParse},
        {u"<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><BEHAVIOR NAME=\"&e;\"/>", BVSError::kParse},
    };
    for (const Case& c : cases) {
        BVSDecoder decoder;
        BehaviorDescription description;
        // The inner handler checks the code and then rethrows. Without the rethrow EXPECT_THROW
        // would see no exception and report a failure.
        EXPECT_THROW(
            {
                try {
                    decoder.Parse(Text(c.document), description);
                } catch (const CQVExceptionClass& error) {
                    EXPECT_EQ(error.GetCode(), c.code);
                    throw;
                }
            },
            CQVExceptionClass);
        // The decoder is usable again after a failure.
        decoder.Parse(Text(Document(u"", u"<![CDATA[ok]]>")), description);
        // Decoder and description are the ones used for the failed parse, so the script must hold
        // the new text alone.
        EXPECT_EQ(description.script, WideString(u"ok"));
    }
}

TEST(BehaviorXmlRead, AParseErrorIsLoggedWithItsLine)
{
    // Has to exist before the parse, since it captures the entries logged while it is in scope.
    ScopedCapturingLog log;
    BVSDecoder decoder;
    BehaviorDescription description;
    EXPECT_TRUE(RaisesQVException([&] { decoder.Parse(Text(u"<BEHAVIOR>\n<X></BEHAVIOR>"), description); },
                                  BVSError::kParse, kDecoder));
    // An assertion and not an expectation, because back() on an empty list is undefined.
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries().back().text.find("Parse error at line 2:"), std::string::npos);
    EXPECT_EQ(log.Entries().back().category, 0x200u);
}

TEST(BehaviorXmlRead, EntityAmplificationIsRefused)
{
    std::u16string entities = u"<!DOCTYPE b [<!ENTITY a0 \"xxxxxxxxxxxxxxxxxxxxxxxx\">";
    // Entity a1 refers ten times to a0, a2 ten times to a1, and so on. Expanding a9 would
    // therefore produce 10^9 copies of a0's text from a document of a few hundred characters.
    // Names use a single digit, so the loop has to stop at 9.
    for (int i = 1; i < 10; ++i) {
        const std::u16string prev = u"&a" + std::u16string(1, char16_t(u'0' + i - 1)) + u";";
        entities += u"<!ENTITY a" + std::u16string(1, char16_t(u'0' + i)) + u" \"";
        for (int k = 0; k < 10; ++k)
            entities += prev;
        entities += u"\">";
    }
    entities += u"]><BEHAVIOR NAME=\"&a9;\"/>";
    BVSDecoder decoder;
    BehaviorDescription description;
    EXPECT_THROW(decoder.Parse(Text(entities), description), CQVExceptionClass);
}

TEST(BehaviorXmlRead, IdentifyClassifiesLeadingBytes)
{
    const uint8_t xml[] = "<?xml version";
    const uint8_t zero[] = {0, 0, 0, 0, 9};
    const uint8_t small[] = {1, 0, 0, 0, 9};
    const uint8_t large[] = {0xFF, 0xFF, 0, 0, 9};
    // Text that starts as an XML declaration gives 1. Otherwise the first four bytes decide, read
    // here as little-endian numbers: 0 gives 3, 1 gives 2, and 65535 is too large and gives 0.
    EXPECT_EQ(BVSDecoder::Identify(xml, sizeof xml), 1);
    EXPECT_EQ(BVSDecoder::Identify(zero, sizeof zero), 3);
    EXPECT_EQ(BVSDecoder::Identify(small, sizeof small), 2);
    EXPECT_EQ(BVSDecoder::Identify(large, sizeof large), 0);
    // Three bytes are fewer than the leading number needs, so the result is 0 even though they
    // match the start of the accepted case.
    EXPECT_EQ(BVSDecoder::Identify(zero, 3), 0);
}

TEST(BehaviorXmlWrite, LayoutOfABehaviorWithoutParameters)
{
    BehaviorDescription description;
    description.name = WideString(u"Spin");
    description.version = 2;
    // White space around the script is trimmed before the encoder adds its own line breaks, so
    // just "run();" survives from this text. Without the trimming, a script would gain another
    // layer of blank lines with each write and read.
    description.script = WideString(u"\r\nrun();\t\r\n");
    WideString text;
    BVSEncoder().BuildXml(description, text);
    const std::u16string expected =
        u"<?xml version=\"1.0\"?>\r\n<BEHAVIOR NAME=\"Spin\" VERSION=\"2\">\r\n\t<HEADER>\r\n\t</HEADER>\r\n"
        u"\t<SCRIPT>\r\n\t\t<!--  WARNING: Take care when editing the XML parameters of this script. If the XML has an "
        u"error, your behavior will not import into Tuvik Studio -->\r\n\t\t<![CDATA[\r\n\r\nrun();\r\n"
        u"\t\t]]>\r\n\t</SCRIPT>\r\n</BEHAVIOR>\r\n";
    EXPECT_EQ(text, Text(expected));
    // The section holds the line break after its opening and the indent of its end.
    EXPECT_EQ(Parse(std::u16string(text.View())).script, WideString(u"\r\n\r\nrun();\r\n\t\t"));
}

TEST(BehaviorXmlWrite, ParamLinesEscapeEveryAttribute)
{
    EXPECT_EQ(BVSEncoder::FormatParam(Param(u"s", CBVSParam::kString, u"a<b")),
              WideString(u"<PARAM NAME=\"s\" FORMALNAME=\"Formal\" HELP=\"\" TYPE=\"STRING\" VALUE=\"a&lt;b\" "
                         u"ANIMATABLE=\"0\" MIN=\"0.000000\" MAX=\"0.000000\"/>"));
    CBVSParam list = Param(u"l", CBVSParam::kList, u"red,green;1");
    list.SetAnimatable(true);
    list.SetHelp(WideString(u"say \"hi\" & 'bye'"));
    const WideString line = BVSEncoder::FormatParam(list);
    // Commas and the semicolon need no escape in an attribute, so the list text is written
    // unchanged.
    EXPECT_NE(line.Find(WideString(u"VALUE=\"red,green;1\"")), -1);
    // True is written as -1, the same form the reading test uses, and false as 0.
    EXPECT_NE(line.Find(WideString(u"ANIMATABLE=\"-1\"")), -1);
    EXPECT_NE(line.Find(WideString(u"HELP=\"say &quot;hi&quot; &amp; &apos;bye&apos;\"")), -1);
    // A parameter whose type was not set has no name to write for TYPE, so formatting throws.
    CBVSParam untyped;
    EXPECT_THROW(BVSEncoder::FormatParam(untyped), CQVExceptionClass);
}

TEST(BehaviorXmlWrite, WhatIsWrittenReadsBack)
{
    BehaviorDescription description;
    description.name = WideString(u"A \"quoted\" <name> & more");
    description.version = 7;
    // The sequence "]]>" ends a CDATA section and cannot be escaped inside it. It occurs twice
    // here, so the script has to be spread over several sections, which the decoder joins again.
    description.script = WideString(u"if (a[b[0]]>1) x = \"]]>\";\r\nend");
    // XML parsers turn raw line breaks and tabs in an attribute into spaces, so these must be
    // written as character references to survive. The literal "&amp;" checks that its ampersand is
    // escaped once more and does not come back as a bare "&".
    CBVSParam text = Param(u"t", CBVSParam::kString, u"<x y='1'>\r\n\t&amp;");
    text.SetHelp(WideString(u"<b>help</b>"));
    text.SetFormalName(WideString(u"caf\u00e9"));
    description.params.emplace(text.GetName(), text);
    CBVSParam range = Param(u"r", CBVSParam::kFloat, u"0.5");
    range.SetMin(-1.5f);
    range.SetMax(2.25f);
    range.SetAnimatable(true);
    description.params.emplace(range.GetName(), range);
    CBVSParam list = Param(u"l", CBVSParam::kList, u"a,b,c;2");
    description.params.emplace(list.GetName(), list);

    WideString xml;
    BVSEncoder().BuildXml(description, xml);
    const BehaviorDescription back = Parse(std::u16string(xml.View()));
    EXPECT_EQ(back.name, description.name);
    EXPECT_EQ(back.version, 7);
    WideString script = back.script;
    // Removes the line breaks and indent the encoder placed around the script. The original has no
    // outer white space, so the two can then be compared exactly.
    BVSEncoder::TrimScript(script);
    EXPECT_EQ(script, description.script);
    ASSERT_EQ(back.params.size(), 3u);
    const CBVSParam& textBack = back.params.at(WideString(u"t"));
    EXPECT_EQ(textBack.GetValue().AsString(), text.GetValue().AsString());
    EXPECT_EQ(textBack.GetHelp(), text.GetHelp());
    EXPECT_EQ(textBack.GetFormalName(), text.GetFormalName());
    const CBVSParam& rangeBack = back.params.at(WideString(u"r"));
    EXPECT_FLOAT_EQ(rangeBack.GetMin(), -1.5f);
    EXPECT_FLOAT_EQ(rangeBack.GetMax(), 2.25f);
    EXPECT_TRUE(rangeBack.IsAnimatable());
    EXPECT_EQ(back.params.at(WideString(u"l")).GetValueText(), WideString(u"a,b,c;2"));
}

TEST(BehaviorXmlWrite, TextsTheDocumentCannotCarryFailClearly)
{
    // The snowman lies beyond the eight bits a character gets in the output, and the bell is a
    // control character that XML 1.0 does not allow. Both must fail whether they stand in the
    // script or in an attribute.
    const std::u16string bad[] = {u"snow \u2603", u"bell \u0007"};
    for (const std::u16string& text : bad) {
        BehaviorDescription inScript;
        inScript.script = Text(text);
        WideString xml;
        EXPECT_TRUE(RaisesQVException([&] { BVSEncoder().BuildXml(inScript, xml); }, BVSError::kBuild,
                                      u"Core\\PluginQVB\\BVSEncoder"));
        BehaviorDescription inParam;
        CBVSParam parameter = Param(u"p", CBVSParam::kString, u"");
        parameter.SetHelp(Text(text));
        inParam.params.emplace(parameter.GetName(), parameter);
        EXPECT_THROW(BVSEncoder().BuildXml(inParam, xml), CQVExceptionClass);
    }
}

} // namespace

namespace {

TEST(BehaviorXmlStreams, ReadAllTakesTheWholeStreamAndEncodeWritesBytes)
{
    // The distinct ending makes a lost or repeated tail visible, which a run of equal characters
    // would not.
    std::string big(3000, 'x');
    big += "end";
    BufferedMemoryReader memory;
    memory.SetBuffer(reinterpret_cast<const uint8_t*>(big.data()), static_cast<uint32_t>(big.size()));
    BVSDecoder decoder;
    char* buffer = nullptr;
    int32_t size = 0;
    ASSERT_EQ(decoder.ReadAll(&memory, &buffer, &size), S_OK);
    EXPECT_EQ(size, 3003);
    // Building the string from the bare pointer relies on ReadAll placing a terminating zero after
    // the 3003 bytes counted in size.
    EXPECT_EQ(std::string(buffer), big);
    // ReadAll allocates the buffer with new[] and the caller releases it.
    delete[] buffer;
    EXPECT_THROW(decoder.ReadAll(&memory, nullptr, &size), CQVExceptionClass);

    BehaviorDescription description;
    description.name = WideString(u"N");
    MemoryBlockStream sink;
    BVSEncoder encoder;
    ASSERT_EQ(encoder.Encode(&sink, description), S_OK);
    const unsigned char* data = nullptr;
    uint32_t written = 0;
    sink.GetBuffer(&data, &written);
    WideString xml;
    encoder.BuildXml(description, xml);
    // One byte is written per character of the XML text, with no mark or terminator added.
    EXPECT_EQ(written, static_cast<uint32_t>(xml.GetLength()));
    // Empty text and a zero length are reported through the return code, unlike the missing buffer
    // pointer above, which throws.
    EXPECT_EQ(encoder.WriteText(&sink, WideString()), BVSError::kWrite);
    EXPECT_EQ(encoder.WriteBytes(&sink, data, 0), BVSError::kWrite);
}

} // namespace
