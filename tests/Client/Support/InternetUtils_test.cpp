/*
 * Exercises DownloadUrlToFile over HTTPS, plain HTTP and file URLs, with local servers that can
 * send errors, short bodies, stalls and redirects. The rule behind most tests is that the target
 * changes only after the whole body has arrived and passed the size, digest and content checks;
 * until then the bytes sit in a temporary file. The tests therefore look at the directory as well
 * as the result code, since a leftover temporary file would show up there.
 */
#include "Client/Support/InternetUtils.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/SignedUpdateServer.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestCertificate.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Returns bare names in a set, so the order in which the directory is listed does not matter.
std::set<std::string> FilesIn(const std::filesystem::path& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// Turns the hex text into raw bytes, two digits at a time: byte 0 comes from characters 0 and 1,
// byte 1 from characters 2 and 3.
Sha256Digest DigestOf(std::string_view bytes)
{
    const std::string hex = SignedUpdateServer::Sha256Hex(bytes);
    Sha256Digest digest{};
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return digest;
}

// Adds up the reported steps, so the total equals the body size only if each call reports new
// bytes and not a running count.
class SummingProgress : public IDownloadProgress {
public:
    void StepProgress(int32_t bytes) override { total += bytes; }
    int64_t total = 0;
};

class ThreadedDownload : public ::testing::Test {
protected:
    // Trusts the test certificate and keeps the stall limit at one second, so the stalled case
    // fails quickly. Tests copy options_ before changing a setting.
    ThreadedDownload()
        : server_(certificate_)
    {
        options_.trustedCertificates = certificate_.GetPemPath().string();
        options_.connectTimeoutSeconds = 5;
        options_.stallSeconds = 1;
    }

    // Fetches a path from the HTTPS server into target_. A test that needs another server or
    // scheme calls DownloadUrlToFile itself.
    HRESULT Download(const std::string& path, const DownloadOptions& options, DownloadFailure* failure = nullptr,
                     IDownloadProgress* progress = nullptr)
    {
        return DownloadUrlToFile("TuvikClient[test]", server_.UrlFor(path).c_str(), target_.c_str(), progress, options,
                                 failure);
    }

    // The order of these members matters: server_ is built from certificate_, and target_ takes
    // its path from directory_, so each must be declared after the one it uses.
    TestCertificate certificate_;
    LoopbackHttpServer server_;
    TempDirectory directory_;
    std::filesystem::path target_ = directory_.FilePath("file.cab");
    DownloadOptions options_;
};

TEST_F(ThreadedDownload, ACompleteVerifiedBodyTakesTheTargetsPlace)
{
    const std::string body(100000, 'x');
    server_.Serve("/file.cab", LoopbackHttpServer::Body(body));
    // An older file is in place, so success has to replace it and not merely create a new one.
    directory_.WriteFile("file.cab", "old");
    DownloadOptions options = options_;
    options.expectedSize = static_cast<int64_t>(body.size());
    options.sha256 = DigestOf(body);
    SummingProgress progress;
    ASSERT_EQ(Download("/file.cab", options, nullptr, &progress), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(target_), body);
    EXPECT_EQ(progress.total, static_cast<int64_t>(body.size()));
    // One name left means the temporary file was moved, not copied.
    EXPECT_EQ(FilesIn(directory_.GetPath()), std::set<std::string>{"file.cab"});
    const auto requests = server_.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].headers.find("User-Agent: TuvikClient[test]"), std::string::npos);
}

TEST_F(ThreadedDownload, AnEmptyBodyMakesAnEmptyFile)
{
    server_.Serve("/file.cab", LoopbackHttpServer::Body(""));
    ASSERT_EQ(Download("/file.cab", options_), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(target_), "");
}

TEST_F(ThreadedDownload, EveryFaultLeavesTheTargetAsItWas)
{
    const std::string body = "the cabinet's bytes";
    // One reply and the checks applied to it. Cases that test some other fault pass -1 and no
    // digest, so that neither check is what fails them.
    struct Case {
        const char* what;
        LoopbackHttpServer::Reply reply;
        int64_t expectedSize;
        std::optional<Sha256Digest> digest;
    };
    LoopbackHttpServer::Reply truncated = LoopbackHttpServer::Body(body);
    // Announces 29 bytes but sends 19, so the connection ends before the promised length.
    truncated.announcedLength = body.size() + 10;
    const Case cases[] = {
        {"404", LoopbackHttpServer::Body("<html>not here</html>", 404), -1, std::nullopt},
        {"500 with a page", LoopbackHttpServer::Body("<html>error</html>", 500), -1, std::nullopt},
        {"truncated body", truncated, -1, std::nullopt},
        {"stall mid-transfer", LoopbackHttpServer::Stalling(body, 4), -1, std::nullopt},
        {"shorter than its size", LoopbackHttpServer::Body(body), int64_t(body.size()) + 1, std::nullopt},
        {"longer than its size", LoopbackHttpServer::Body(body), int64_t(body.size()) - 1, std::nullopt},
        {"another digest", LoopbackHttpServer::Body(body), -1, DigestOf("other bytes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.Serve("/file.cab", c.reply);
        // Put back for each case, so a target damaged by one fault cannot hide or cause a failure
        // in the next.
        directory_.WriteFile("file.cab", "old");
        DownloadOptions options = options_;
        options.expectedSize = c.expectedSize;
        options.sha256 = c.digest;
        DownloadFailure failure;
        EXPECT_EQ(Download("/file.cab", options, &failure), E_FAIL);
        EXPECT_EQ(failure.code, kErrorInternetOpenUrl);
        // The caller gets a reason in words besides the code, which is the same for all these
        // faults.
        EXPECT_FALSE(failure.why.empty());
        EXPECT_EQ(TempDirectory::ReadFile(target_), "old");
        EXPECT_EQ(FilesIn(directory_.GetPath()), std::set<std::string>{"file.cab"});
    }
}

TEST_F(ThreadedDownload, TheAbortHookEndsAStalledTransfer)
{
    server_.Serve("/file.cab", LoopbackHttpServer::Stalling("0123456789", 2));
    std::atomic<int> asked{0};
    DownloadOptions options = options_;
    // Far longer than the test should run, so the hook and not the stall limit has to end the
    // transfer.
    options.stallSeconds = 600;
    // Says no three times and yes from the fourth call on. The transfer must therefore keep asking
    // while no data arrives.
    options.shouldAbort = [&] { return ++asked > 3; };
    EXPECT_EQ(Download("/file.cab", options), E_FAIL);
    EXPECT_GT(asked.load(), 3);
    EXPECT_TRUE(FilesIn(directory_.GetPath()).empty());
}

TEST_F(ThreadedDownload, TheContentCheckHasTheLastWord)
{
    server_.Serve("/file.cab", LoopbackHttpServer::Body("refuse me"));
    std::string seen;
    DownloadOptions options = options_;
    // Gets the path of the temporary file when the body is complete but not yet in the target's
    // place. Returning false rejects it, and the file is removed.
    options.accept = [&](const std::string& temporaryPath) {
        seen = TempDirectory::ReadFile(temporaryPath);
        return false;
    };
    EXPECT_EQ(Download("/file.cab", options), E_FAIL);
    EXPECT_EQ(seen, "refuse me");
    EXPECT_TRUE(FilesIn(directory_.GetPath()).empty());
}

TEST_F(ThreadedDownload, OnlyATrustedPeerOverHttpsIsSpokenTo)
{
    server_.Serve("/file.cab", LoopbackHttpServer::Body("bytes"));
    // Without the test's own certificate the server's identity cannot be verified, so the download
    // must fail although the server would answer.
    DownloadOptions untrusting = options_;
    untrusting.trustedCertificates.clear();
    EXPECT_EQ(Download("/file.cab", untrusting), E_FAIL) << "the system does not know the test's certificate";

    LoopbackHttpServer plain;
    plain.Serve("/file.cab", LoopbackHttpServer::Body("bytes"));
    DownloadFailure failure;
    EXPECT_EQ(DownloadUrlToFile("a", plain.UrlFor("/file.cab").c_str(), target_.c_str(), nullptr, options_, &failure),
              E_FAIL);
    // A different code from the one for failed transfers: plain HTTP is turned down before a
    // request is sent, as the server's empty request list confirms.
    EXPECT_EQ(failure.code, kErrorInternetSession);
    EXPECT_TRUE(plain.GetRequests().empty());
    EXPECT_TRUE(FilesIn(directory_.GetPath()).empty());

    DownloadOptions plainAllowed = options_;
    // Plain HTTP is an explicit choice of the caller; the same URL and target now succeed.
    plainAllowed.allowPlainHttp = true;
    EXPECT_EQ(DownloadUrlToFile("a", plain.UrlFor("/file.cab").c_str(), target_.c_str(), nullptr, plainAllowed),
              S_OK);
}

TEST_F(ThreadedDownload, ARedirectFromHttpsIsFollowedOnlyToHttps)
{
    LoopbackHttpServer plain;
    plain.Serve("/file.cab", LoopbackHttpServer::Body("clear bytes"));
    server_.Serve("/file.cab", LoopbackHttpServer::Body("secure bytes"));
    server_.Serve("/to-clear", LoopbackHttpServer::Redirect(plain.UrlFor("/file.cab")));
    server_.Serve("/to-secure", LoopbackHttpServer::Redirect(server_.UrlFor("/file.cab")));
    DownloadOptions plainAllowed = options_;
    plainAllowed.allowPlainHttp = true;
    // Allowing plain HTTP covers the URL the caller gives, not a step down from HTTPS on the way,
    // so both sets of options must refuse.
    for (const DownloadOptions& options : {options_, plainAllowed})
        EXPECT_EQ(Download("/to-clear", options), E_FAIL);
    // The redirect is refused before the plain server is contacted, not after its bytes have been
    // read.
    EXPECT_TRUE(plain.GetRequests().empty());
    EXPECT_TRUE(FilesIn(directory_.GetPath()).empty());

    ASSERT_EQ(Download("/to-secure", options_), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(target_), "secure bytes");
}

TEST(Download, AFileUrlIsCopiedAndAMissingFileCreatesNothing)
{
    TempDirectory directory;
    directory.WriteFile("source file.txt", "local bytes");
    // The file on disk has a space in its name, so the URL's %20 must be decoded before the file
    // is opened.
    const std::string url = "file://" + directory.GetPath().string() + "/source%20file.txt";
    const std::string target = directory.FilePath("copy.txt").string();
    ASSERT_EQ(DownloadUrlToFile("a", url.c_str(), target.c_str(), nullptr), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(target), "local bytes");

    const std::string missing = "file://" + directory.GetPath().string() + "/missing.txt";
    const std::string other = directory.FilePath("other.txt").string();
    EXPECT_EQ(DownloadUrlToFile("a", missing.c_str(), other.c_str(), nullptr), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(other));

    // A pipe is never waited on, and a link in the file's place is not
    // followed.
    ASSERT_EQ(mkfifo(directory.FilePath("pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink(directory.FilePath("source file.txt"), directory.FilePath("link"));
    for (const char* name : {"pipe", "link"}) {
        const std::string url = "file://" + directory.GetPath().string() + "/" + name;
        EXPECT_EQ(DownloadUrlToFile("a", url.c_str(), other.c_str(), nullptr), E_FAIL) << name;
        EXPECT_FALSE(std::filesystem::exists(other)) << name;
    }
}

TEST(Download, TheUserAgentIsTheNameAndTheModulesVersion)
{
    NarrowString agent;
    GetUserAgent("TuvikClient", agent);
    // The name and the opening bracket make 12 characters; the version between the brackets is
    // left open, as it changes with the module.
    EXPECT_EQ(agent.View().substr(0, 12), "TuvikClient[");
    EXPECT_EQ(agent.View().back(), ']');
}

} // namespace
