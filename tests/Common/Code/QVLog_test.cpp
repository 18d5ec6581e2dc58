/*
 * Sends log calls through the process-wide log component and checks what arrives there, then tests
 * the stream sink that writes records as lines. The fixture installs a factory that returns a
 * capturing component, but calls reach it only after CreateQVLog2Interface and until
 * ReleaseQVLog2Interface. The sink tests run without the fixture and clear the factory themselves
 * where the TUVIK_LOG variable should choose the target. Since component, factory and environment
 * are shared by the whole process, tests have to restore them.
 */
#include "Common/Code/QVLog.h"

#include "Common/Code/QVLogStreamSink.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Keeps the record together with its formatted line, which must be made during the call while the
// arguments can still be read.
struct CapturedRecord {
    QVLogRecord record;
    std::string line;
};

// Stores what it receives. With failWith set, WriteRecord throws before storing anything;
// WriteText is not affected.
class CapturingLog : public QVLog2 {
public:
    HRESULT WriteText(int32_t level, const char16_t* text) override
    {
        texts.emplace_back(level, std::u16string(text));
        return S_OK;
    }
    HRESULT WriteRecord(const QVLogRecord* record) override
    {
        if (failWith)
            throw std::runtime_error("component failure");
        records.push_back({*record, QVLogStreamSink::FormatRecord(*record)});
        records.back().record.arguments = nullptr; // valid only during the call
        // An unusual result, so a test can see that QVLogMessage returns the component's own
        // value.
        return 7;
    }
    std::vector<CapturedRecord> records;
    std::vector<std::pair<int32_t, std::u16string>> texts;
    bool failWith = false;
};

class QVLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A component left from an earlier test would keep the new factory from being asked, so it
        // is released first.
        ReleaseQVLog2Interface();
        SetQVLog2Factory([this] {
            ++created;
            return component;
        });
    }
    void TearDown() override
    {
        ReleaseQVLog2Interface();
        // The factory captured this fixture and must not outlive it.
        SetQVLog2Factory(nullptr);
    }
    std::shared_ptr<CapturingLog> component = std::make_shared<CapturingLog>();
    int created = 0;
};

// A full field has no terminator, so the scan also stops at the field's limit.
std::u16string FieldText(const char16_t (&field)[kQVLogTextLimit])
{
    size_t n = 0;
    while (n < kQVLogTextLimit && field[n])
        ++n;
    return std::u16string(field, n);
}

TEST_F(QVLogTest, WithoutComponentCallsDoNothing)
{
    // The factory is installed, but logging does not create the component on demand; the message
    // call returns 0.
    EXPECT_FALSE(HasQVLog2Interface());
    EXPECT_EQ(QVLogMessage(1, u"f", 1, QVLOG_PLAYER, u"\"PLAYER: x\""), 0);
    QVLogSimple(QVLOG_GLOBAL, u"simple");
    QVLogString(1, u"text");
    EXPECT_TRUE(component->records.empty());
    EXPECT_TRUE(component->texts.empty());
}

TEST_F(QVLogTest, FullRecordCarriesTheCall)
{
    CreateQVLog2Interface();
    // The record keeps the format text with its %ld, and the value 64 travels separately in the
    // arguments. It is put in only when the line is formatted.
    EXPECT_EQ(QVLogMessage(1, u"Core\\Player\\Player", 12, QVLOG_PLAYER, u"\"PLAYER: Client mode set: %ld.\"", 64), 7);
    ASSERT_EQ(component->records.size(), 1u);
    const QVLogRecord& r = component->records[0].record;
    // Two text fields of 260 two-byte characters account for 1040 of these bytes.
    EXPECT_EQ(r.size, 1072u);
    EXPECT_EQ(r.messageNumber, 0u);
    EXPECT_EQ(FieldText(r.message), u"\"PLAYER: Client mode set: %ld.\"");
    EXPECT_EQ(FieldText(r.sourceFile), u"Core\\Player\\Player");
    EXPECT_EQ(r.line, 12);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.category, QVLOG_PLAYER);
    EXPECT_EQ(r.textKind, 1u);
    EXPECT_EQ(r.recordKind, QVLogRecord::kFullRecord);
    EXPECT_EQ(component->records[0].line, "PLAYER Core\\Player\\Player(12): \"PLAYER: Client mode set: 64.\"");
}

TEST_F(QVLogTest, LongMessageFillsTheFieldWithoutTerminator)
{
    CreateQVLog2Interface();
    // Both texts exceed the 260 characters of their fields, so 40 and 10 characters are dropped.
    const std::u16string message(300, u'm');
    const std::u16string file(270, u'f');
    QVLogMessage(1, file.c_str(), 1, QVLOG_TRANSM, message.c_str());
    ASSERT_EQ(component->records.size(), 1u);
    EXPECT_EQ(FieldText(component->records[0].record.message), message.substr(0, 260));
    EXPECT_EQ(FieldText(component->records[0].record.sourceFile), file.substr(0, 260));
}

TEST_F(QVLogTest, SimpleRecordHasNoFileLineOrLevel)
{
    CreateQVLog2Interface();
    QVLogSimple(0x4000, u"object %s", u"name");
    ASSERT_EQ(component->records.size(), 1u);
    const QVLogRecord& r = component->records[0].record;
    EXPECT_EQ(r.level, 0);
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(FieldText(r.sourceFile), u"");
    EXPECT_EQ(r.category, 0x4000u);
    EXPECT_EQ(r.recordKind, QVLogRecord::kSimpleRecord);
    // For a simple record the line goes from the category name straight to the text, without file
    // or line number.
    EXPECT_EQ(component->records[0].line, "OBJECTMODEL: object name");
}

TEST_F(QVLogTest, CreatingTwiceKeepsOneComponentAndReleaseSilences)
{
    CreateQVLog2Interface();
    CreateQVLog2Interface();
    // The second call finds a component and does not ask the factory; after a release the factory
    // is asked again, giving 2.
    EXPECT_EQ(created, 1);
    ReleaseQVLog2Interface();
    QVLogMessage(1, u"f", 1, QVLOG_PLAYER, u"after release");
    // The fixture holds its own reference, so the component can still be inspected after the
    // release.
    EXPECT_TRUE(component->records.empty());
    CreateQVLog2Interface();
    EXPECT_EQ(created, 2);
    QVLogString(1, u"GL error");
    ASSERT_EQ(component->texts.size(), 1u);
    EXPECT_EQ(component->texts[0].second, u"GL error");
}

TEST_F(QVLogTest, ComponentFailureNeverReachesTheCaller)
{
    CreateQVLog2Interface();
    component->failWith = true;
    // WriteRecord throws here, and the log calls must swallow it so that logging cannot break the
    // code that logs.
    EXPECT_NO_THROW(QVLogMessage(1, u"f", 1, QVLOG_PLAYER, u"x"));
    EXPECT_NO_THROW(QVLogSimple(1, u"x"));
}

TEST_F(QVLogTest, NoComponentWhenTheFactoryHasNone)
{
    // A factory may return null; creation then leaves the log without a component.
    SetQVLog2Factory([] { return std::shared_ptr<QVLog2>(); });
    CreateQVLog2Interface();
    EXPECT_FALSE(HasQVLog2Interface());
}

TEST(QVLogCategory, NamesOfTheMasks)
{
    // Names belong to single masks; zero and combined masks give an empty text, not null.
    EXPECT_STREQ(QVLogCategoryName(QVLOG_GLOBAL), "GLOBAL");
    EXPECT_STREQ(QVLogCategoryName(QVLOG_CONTROLLER), "CONTROLLER");
    EXPECT_STREQ(QVLogCategoryName(QVLOG_UCXLIB), "UCXLIB");
    EXPECT_STREQ(QVLogCategoryName(QVLOG_REFCOUNTS), "REFCOUNTS");
    EXPECT_STREQ(QVLogCategoryName(0), "");
    EXPECT_STREQ(QVLogCategoryName(QVLOG_PLAYER | QVLOG_RENDER), "");
}

TEST(QVLogStreamSink, WritesOneLinePerRecordToAFile)
{
    const std::string path = ::testing::TempDir() + "qvlog_sink_test.log";
    // The count of two lines below holds only if no content from an earlier run is left.
    std::remove(path.c_str());
    {
        // The inner block destroys the sink before the file is read back.
        auto sink = QVLogStreamSink::Open(path);
        ASSERT_TRUE(sink);
        QVLogRecord record;
        const std::u16string message = u"\"UCXLIB: Created Interpreter %s\"";
        std::copy(message.begin(), message.end(), record.message);
        const LogArgument items[] = {LogArgument(u"x-qv-\u00e9")};
        const LogArgumentList arguments{items, 1};
        record.arguments = &arguments;
        record.category = QVLOG_UCXLIB;
        record.recordKind = QVLogRecord::kFullRecord;
        record.line = 5;
        EXPECT_EQ(sink->WriteRecord(&record), S_OK);
        EXPECT_EQ(sink->WriteText(1, u"plain"), S_OK);
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    // The expected part is searched for within the line, so other text around it does not matter.
    EXPECT_NE(lines[0].find("UCXLIB (5): \"UCXLIB: Created Interpreter x-qv-\xC3\xA9\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("TEXT 1: plain"), std::string::npos) << lines[1];
    std::remove(path.c_str());
}

TEST(QVLogStreamSink, UnopenableFileGivesNoComponentAndOneLineWithItsReason)
{
    std::string reason;
    EXPECT_FALSE(QVLogStreamSink::Open("/nonexistent-dir/sub/log.txt", &reason));
    EXPECT_EQ(reason, "no such file or directory");
    ReleaseQVLog2Interface();
    // With no factory set, creation falls back to TUVIK_LOG.
    SetQVLog2Factory(nullptr);
    setenv("TUVIK_LOG", "/nonexistent-dir/sub/log.txt", 1);
    ::testing::internal::CaptureStderr();
    // The library and each control ask for the log.
    CreateQVLog2Interface();
    // The second attempt fails as well but must stay silent, so the captured output is a single
    // line.
    CreateQVLog2Interface();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(HasQVLog2Interface());
    unsetenv("TUVIK_LOG");
    EXPECT_EQ(told, "TUVIK_LOG: cannot write the log to /nonexistent-dir/sub/log.txt: no such file or directory; "
                    "nothing is logged\n");
}

TEST(QVLogStreamSink, StandardErrorIsNamedInAnyCase)
{
    for (const char* name : {"stderr", "STDERR", "Stderr"}) {
        // A component from before would make the check below pass without the name being read.
        ReleaseQVLog2Interface();
        SetQVLog2Factory(nullptr);
        setenv("TUVIK_LOG", name, 1);
        CreateQVLog2Interface();
        EXPECT_TRUE(HasQVLog2Interface()) << name;
        // A spelling that was not recognised would be taken as a path and leave a file of that
        // name in the working directory.
        EXPECT_FALSE(std::filesystem::exists(name)) << name << " became a file";
        ReleaseQVLog2Interface();
    }
    unsetenv("TUVIK_LOG");
}

} // namespace
