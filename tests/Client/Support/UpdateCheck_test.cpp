/*
 * Runs the update check and the download of one component against a local HTTP server that signs
 * what it publishes. The first fixture passes a fake clock and connection test to
 * RunUpdateCheckIfDue, then looks at the outcome, the stored day, the recorded versions and the
 * files left in the client directory. The second writes a version file, builds the update list
 * from it and downloads the item for client.cab. Both work under a scoped root. In either case a
 * failure must leave neither a downloaded file nor a changed record behind.
 */
#include "Client/Support/ClientPaths.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/UpdateCheck.h"
#include "Client/Support/UpdateList.h"
#include "Client/Support/VersionRecords.h"

#include "Common/Code/QVExceptionClass.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/SignedUpdateServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace {

// An arbitrary day number; the tests depend only on its distance from the days set later.
constexpr int32_t kToday = 20000;

// The sections form a chain: Install maps Qxengine.so to the Engine section, that one names
// client.cab with its version and digest, and the client.cab section gives its size. Tests vary
// this text through Replaced.
const std::string kVersionText = "[Version]\r\nInstallVersion=2.0.2.0\r\n"
                                 "[Install]\r\nQxengine.so=Engine\r\n"
                                 "[Engine]\r\nFILE=client.cab\r\nFILEVERSION=2.0.2.0\r\n"
                                 "SHA256=0000000000000000000000000000000000000000000000000000000000000000\r\n"
                                 "[client.cab]\r\nSIZE=10\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Changes the first occurrence only. The text to find must be present, since otherwise find
    // returns npos and replace throws std::out_of_range.
    return text.replace(text.find(from), from.size(), to);
}

class ThreadedUpdateCheck : public ::testing::Test {
protected:
    ThreadedUpdateCheck()
    {
        // By default a test sees a fixed day and a working connection; it replaces either function
        // to change that.
        environment_.today = [] { return kToday; };
        environment_.isConnected = [](bool& connected) {
            connected = true;
            return S_OK;
        };
    }

    // The check's result, or the code it raised.
    std::variant<UpdateCheckOutcome, HRESULT> Check(const UpdateSource& source)
    {
        // A raised error becomes a value of the same variant as a normal outcome, so a test can
        // compare either with a single expectation.
        try {
            return RunUpdateCheckIfDue(source, environment_);
        } catch (const CQVExceptionClass& error) {
            return error.GetCode();
        }
    }

    static std::set<std::string> ClientFiles()
    {
        std::set<std::string> names;
        const std::filesystem::path directory = GetClientDirectory().GetText();
        // A directory that does not exist gives an empty set; the iterator would throw on it.
        if (std::filesystem::exists(directory))
            for (const auto& entry : std::filesystem::directory_iterator(directory))
                names.insert(entry.path().filename().string());
        return names;
    }

    static uint32_t LastCheck()
    {
        // Starts at 0, the value the tests expect as long as no check has been recorded.
        uint32_t day = 0;
        PrefGetDword(kPrefLastUpdateCheck, day);
        return day;
    }

    static std::string Latest(const char* name = "")
    {
        // Called without a name it gives the offered install version, and called with a file's
        // name the version recorded for that file.
        NarrowString text;
        RegGetString(kLatestVersionKey, name, text, HKEY_LOCAL_MACHINE);
        return text.GetText();
    }

    ScopedTuvikRoot root_;
    SignedUpdateServer server_;
    UpdateCheckEnvironment environment_;
};

TEST_F(ThreadedUpdateCheck, AGoodSignedFileIsRecordedAndMovesTheClock)
{
    server_.PublishVersionFile(kVersionText);
    EXPECT_EQ(Check(server_.Source()), (std::variant<UpdateCheckOutcome, HRESULT>(UpdateCheckOutcome::UpdateAvailable)));
    EXPECT_EQ(LastCheck(), uint32_t(kToday));
    EXPECT_EQ(Latest(), "2.0.2.0");
    EXPECT_EQ(Latest("Qxengine.so"), "2.0.2.0");
    // The accepted version file stays in the client directory beside the uninstall log.
    EXPECT_EQ(ClientFiles(), (std::set<std::string>{"Uninstal.dat", "version.txt"}));

    // Not due again the next day; nothing is asked of the server.
    const size_t asked = server_.Http().GetRequests().size();
    // One day after the stored check is inside the interval, so the request count must stay the
    // same.
    environment_.today = [] { return kToday + 1; };
    EXPECT_EQ(Check(server_.Source()), (std::variant<UpdateCheckOutcome, HRESULT>(UpdateCheckOutcome::NotDue)));
    EXPECT_EQ(server_.Http().GetRequests().size(), asked);

    // Due after the interval; the same offer again records nothing new.
    environment_.today = [] { return kToday + 7; };
    EXPECT_EQ(Check(server_.Source()), (std::variant<UpdateCheckOutcome, HRESULT>(UpdateCheckOutcome::NothingNew)));
    // The clock moves even though nothing new was offered, because the check itself succeeded.
    EXPECT_EQ(LastCheck(), uint32_t(kToday + 7));
}

TEST_F(ThreadedUpdateCheck, EveryRefusedFileLeavesNoTraceAndTheClockStill)
{
    const std::string page = "<html><body>Service Unavailable</body></html>";
    struct Case {
        const char* what;
        std::string versionFile;
        LoopbackHttpServer::Reply reply;
        std::optional<std::string> signature; // none: the file's own
        HRESULT error;
    };
    // Replies that fail in transfer give kErrorUpdateDownload: an error status, a short body, a
    // stall. Files that arrive whole but have a wrong signature or unacceptable content give
    // kErrorUpdateVersionFile. The signed error page shows that a matching signature is not enough
    // without a valid version file.
    const Case cases[] = {
        {"an error page signed by nobody", page, LoopbackHttpServer::Body(page), "", kErrorUpdateVersionFile},
        {"an error status", page, LoopbackHttpServer::Body(page, 500), std::nullopt, kErrorUpdateDownload},
        {"a truncated file", kVersionText, {}, std::nullopt, kErrorUpdateDownload},
        {"a stalled file", kVersionText, LoopbackHttpServer::Stalling(kVersionText, 10), std::nullopt,
         kErrorUpdateDownload},
        {"a signature of other bytes", kVersionText, LoopbackHttpServer::Body(kVersionText), "other",
         kErrorUpdateVersionFile},
        {"a signed error page", page, LoopbackHttpServer::Body(page), std::nullopt, kErrorUpdateVersionFile},
        {"a traversal in a name", Replaced(kVersionText, "Qxengine.so=", "../../Qxengine.so="), {}, std::nullopt,
         kErrorUpdateVersionFile},
        {"a traversal in the folder", Replaced(kVersionText, "FILE=", "DESTDIR=..\\..\\\r\nFILE="), {}, std::nullopt,
         kErrorUpdateVersionFile},
        {"an escaped traversal", Replaced(kVersionText, "FILE=client.cab", "FILE=..%2Fclient.cab"), {}, std::nullopt,
         kErrorUpdateVersionFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A root of its own for each case keeps a trace left by one case from being blamed on the
        // next.
        ScopedTuvikRoot root;
        LoopbackHttpServer::Reply reply = c.reply;
        // An empty reply in the table stands for the version file served normally. The truncated
        // case then announces 100 bytes more than it sends, so the transfer ends early.
        if (reply.body.empty()) {
            reply = LoopbackHttpServer::Body(c.versionFile);
            if (std::string(c.what) == "a truncated file")
                reply.announcedLength = c.versionFile.size() + 100;
        }
        server_.Publish(kVersionFileName, reply);
        // Signs the other text if the case names one, which gives a signature that does not fit
        // the served file; otherwise it signs the file itself.
        const std::string signed_ = c.signature ? server_.Sign(*c.signature) : server_.Sign(c.versionFile);
        server_.Publish(std::string(kVersionFileName) + kSignatureSuffix, signed_);
        EXPECT_EQ(Check(server_.Source()), (std::variant<UpdateCheckOutcome, HRESULT>(c.error)));
        // The stored day must not move on a failure, or the next attempt would have to wait out a
        // whole interval.
        EXPECT_EQ(LastCheck(), 0u);
        EXPECT_EQ(Latest(), "");
        // The uninstall log may stay, but the refused version file must be gone.
        EXPECT_EQ(ClientFiles(), std::set<std::string>{"Uninstal.dat"});
    }
}

TEST_F(ThreadedUpdateCheck, AFileSignedWithAnotherKeyIsRefused)
{
    SignedUpdateServer other;
    server_.Publish(kVersionFileName, kVersionText);
    // The signature covers exactly the served bytes, but the second server made it, so only the
    // key is wrong.
    server_.Publish(std::string(kVersionFileName) + kSignatureSuffix, other.Sign(kVersionText));
    EXPECT_EQ(Check(server_.Source()), (std::variant<UpdateCheckOutcome, HRESULT>(kErrorUpdateVersionFile)));

    UpdateSource builtIn = server_.Source();
    builtIn.trust = UpdateTrust::BuiltIn();
    server_.PublishVersionFile(kVersionText);
    // Rules out just the one outcome and names no expected code, since the result depends on the
    // key the build carries.
    EXPECT_NE(Check(builtIn), (std::variant<UpdateCheckOutcome, HRESULT>(UpdateCheckOutcome::UpdateAvailable)))
        << "the build's key (if any) and the system's certificates do not know the test's server";
    EXPECT_EQ(ClientFiles(), std::set<std::string>{"Uninstal.dat"});
}

TEST_F(ThreadedUpdateCheck, WithoutAConnectionNothingIsAskedOrStored)
{
    server_.PublishVersionFile(kVersionText);
    environment_.isConnected = [](bool& connected) {
        connected = false;
        return S_OK;
    };
    EXPECT_EQ(Check(server_.Source()), (std::variant<UpdateCheckOutcome, HRESULT>(UpdateCheckOutcome::NotConnected)));
    // The connection test fails here although it sets the flag to true, so the returned code must
    // win over the flag.
    environment_.isConnected = [](bool& connected) {
        connected = true;
        return E_FAIL;
    };
    EXPECT_EQ(Check(server_.Source()), (std::variant<UpdateCheckOutcome, HRESULT>(kErrorUpdateConnection)));
    // No request in either case shows that the connection is tested before the server is
    // contacted.
    EXPECT_TRUE(server_.Http().GetRequests().empty());
    EXPECT_EQ(LastCheck(), 0u);
}

TEST_F(ThreadedUpdateCheck, AnOfferWithEverythingInstalledIsOnlyRecorded)
{
    std::filesystem::create_directories(GetClientDirectory().GetText());
    // Puts a real library under the component's name, so that there is an installed file whose
    // version can be compared with the offer.
    std::filesystem::copy_file(TUVIK_TEST_SERVER_PATH, GetClientDirectory("Qxengine.so").GetText());
    const VersionNumber built(TUVIK_PROJECT_VERSION_PARTS);
    server_.PublishVersionFile(Replaced(kVersionText, "FILEVERSION=2.0.2.0", "FILEVERSION=" + std::string(built.ToString().GetText())));
    EXPECT_EQ(Check(server_.Source()),
              (std::variant<UpdateCheckOutcome, HRESULT>(UpdateCheckOutcome::LatestVersionAvailable)));
    EXPECT_EQ(Latest(), "2.0.2.0");
}

class ThreadedUpdateDownload : public ::testing::Test {
protected:
    // The directory has to exist before the tests start, because StagedFiles iterates over it
    // without checking and would throw.
    ThreadedUpdateDownload() { std::filesystem::create_directories(GetInstallDirectory().GetText()); }

    // The download item of a version file listing client.cab with the size
    // and the digest.
    HRESULT Download(int32_t size, const std::string& digest, DownloadFailure& failure)
    {
        // Each replaced text occurs in kVersionText, as Replaced requires, so the item carries the
        // size and digest of the case.
        std::string text = Replaced(kVersionText, "SIZE=10", "SIZE=" + std::to_string(size));
        text = Replaced(text, "SHA256=" + std::string(64, '0'), "SHA256=" + digest);
        // Written directly under the root and not into the install directory, so it does not show
        // up in StagedFiles.
        const auto path = root_.GetPath() / "version.txt";
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        VersionFile versionFile;
        EXPECT_EQ(versionFile.Load(path.c_str()), S_OK);
        UpdateList list;
        list.Build(versionFile);
        const UpdateItem* item = list.FindItem("client.cab");
        EXPECT_NE(item, nullptr);
        return DownloadUpdateItem(server_.Source(), *item, nullptr, &failure);
    }

    static std::set<std::string> StagedFiles()
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(GetInstallDirectory().GetText()))
            names.insert(entry.path().filename().string());
        return names;
    }

    ScopedTuvikRoot root_;
    SignedUpdateServer server_;
};

TEST_F(ThreadedUpdateDownload, AComponentsFileMustBeWholeAndMatchItsSizeAndDigest)
{
    const std::string cabinet = "0123456789";
    const std::string digest = SignedUpdateServer::Sha256Hex(cabinet);
    // Sends 6 of the 10 bytes while announcing all 10, so the length alone reveals the missing
    // rest.
    LoopbackHttpServer::Reply truncated = LoopbackHttpServer::Body(cabinet.substr(0, 6));
    truncated.announcedLength = cabinet.size();
    const struct {
        const char* what;
        LoopbackHttpServer::Reply reply;
        int32_t size;
        std::string digest;
    } cases[] = {
        {"404", LoopbackHttpServer::Body("missing", 404), 10, digest},
        {"truncated", truncated, 10, digest},
        {"stalled", LoopbackHttpServer::Stalling(cabinet, 3), 10, digest},
        {"size mismatch", LoopbackHttpServer::Body(cabinet), 11, digest},
        {"hash mismatch", LoopbackHttpServer::Body("abcdefghij"), 10, digest},
        {"the right bytes under another digest", LoopbackHttpServer::Body(cabinet), 10,
         SignedUpdateServer::Sha256Hex("another cabinet")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.Publish("client.cab", c.reply);
        DownloadFailure failure;
        EXPECT_EQ(Download(c.size, c.digest, failure), E_FAIL);
        // Every cause ends in the same two codes, whether it came from the transfer or from the
        // comparison with the version file.
        EXPECT_EQ(failure.code, kErrorInternetOpenUrl);
        EXPECT_TRUE(StagedFiles().empty());
    }
    // The same file name succeeds once the reply is right, so the failed attempts before it leave
    // nothing that gets in the way.
    server_.Publish("client.cab", cabinet);
    DownloadFailure failure;
    ASSERT_EQ(Download(10, digest, failure), S_OK) << failure.why;
    EXPECT_EQ(StagedFiles(), std::set<std::string>{"client.cab"});
}

} // namespace
