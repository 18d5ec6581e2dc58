// The page host's load limit against servers that misbehave at every stage
// of a load, and a load that supersedes a slow one. The host's own thread
// never waits for the network, so the limit holds whatever the server does.
#include "tests/Hosts/Browser/TuvikHostRun.h"
#include "tests/support/EchoingPresentation.h"
#include "tests/support/ExportedPresentation.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MuteListener.h"
#include "tests/support/TempDirectory.h"
#include "samples/SampleCatalog.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

std::string SamplePath()
{
    return (std::filesystem::path(TUVIK_SAMPLES_DIR) / SampleCatalog().front().fileName).string();
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The server for every stage a load can stop at: nothing answered, headers
// at a byte every two seconds, headers and then nothing, and a redirect to
// https where the handshake never ends.
struct MisbehavingServers {
    MisbehavingServers()
    {
        const std::vector<uint8_t> bytes = ExportedPresentationBytes();
        const std::string show(bytes.begin(), bytes.end());
        server.Serve("/silent.qx", LoopbackHttpServer::Silent());
        LoopbackHttpServer::Reply trickling = LoopbackHttpServer::Body(show);
        trickling.pauseBetweenHeadBytes = LoopbackHttpServer::Milliseconds(2000);
        server.Serve("/slow-headers.qx", trickling);
        LoopbackHttpServer::Reply headersOnly = LoopbackHttpServer::Body(show);
        headersOnly.held = LoopbackHttpServer::Reply::Hold::BeforeBody;
        server.Serve("/headers-only.qx", headersOnly);
        server.Serve("/to-tls.qx", LoopbackHttpServer::Redirect(unanswered.HttpsUrlFor("/show.qx")));
    }

    MuteListener unanswered;
    LoopbackHttpServer server;
};

} // namespace

// Each load that has not ended at the limit ends the run there, the page's
// own as well as a call's, whatever stage it is at: the one line naming
// it once and exit 2. The page's cases are the limit's own test and keep
// it short; the calls' give the page's sample, which must load first,
// room on a busy machine. The runs go on side by side.
TEST_F(TuvikHostTest, EveryLoadThatHasNotEndedEndsTheRunAtTheLoadLimit)
{
    MisbehavingServers servers;
    const std::string sample = Quoted(SamplePath());
    struct Case {
        std::string name;
        std::string url;
        // The page's own presentation when empty; else the calls' limit
        // and how many times the URL is asked for.
        int calls = 0;
    };
    std::vector<Case> cases;
    for (const char* path : {"/silent.qx", "/slow-headers.qx", "/headers-only.qx", "/to-tls.qx"}) {
        cases.push_back({std::string("the page's ") + path, servers.server.UrlFor(path), 0});
        cases.push_back({std::string("a call's ") + path, servers.server.UrlFor(path), 1});
    }
    cases.push_back({"three calls of one silent URL", servers.server.UrlFor("/silent.qx"), 3});

    // Registered once: hosts side by side would each register it at once.
    const HostRun registered = RunHost("--register");
    ASSERT_EQ(registered.exitCode, 0) << registered.output;
    // Each run's engine log, where a stop that timed out would be told.
    TempDirectory logs;
    std::vector<std::string> logFiles;
    std::vector<std::future<HostRun>> runs;
    std::vector<std::string> limits;
    for (const Case& c : cases) {
        logFiles.push_back(logs.FilePath("run-" + std::to_string(logFiles.size()) + ".log").string());
        const std::string environment = "TUVIK_LOG=" + Quoted(logFiles.back());
        const std::string limit = c.calls == 0 ? "2" : "30";
        std::string arguments = "--headless --frames 3 --load-limit " + limit;
        for (int call = 0; call < c.calls; ++call)
            arguments += " --call load " + Quoted(c.url);
        arguments += " " + (c.calls == 0 ? Quoted(c.url) : sample);
        limits.push_back(limit);
        runs.push_back(std::async(std::launch::async, [arguments, environment] { return RunHost(arguments, environment); }));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const HostRun run = runs[i].get();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        const std::string line = "\ntuvik-host: " + c.url + " did not load in time (--load-limit " + limits[i] + ")\n";
        EXPECT_EQ(CountOf(run.output, line), 1u) << run.output;
        EXPECT_EQ(CountOf(run.output, "did not load in time"), 1u) << "each URL named once\n" << run.output;
        // Only a call's load that a later call superseded is told failed.
        EXPECT_EQ(CountOf(run.output, "tuvik-host: error:"),
                  CountOf(run.output, ": superseded by a later load (" + c.url + ")\n"))
            << run.output;
        EXPECT_EQ(CountOf(run.output, "superseded"), static_cast<size_t>(c.calls > 1 ? c.calls - 1 : 0))
            << run.output;
        EXPECT_EQ(ReadFileBytes(logFiles[i]).find("did not stop in time"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    }
}

// A load asked for while a stalled one is under way supersedes it: the
// stalled one ends, told as superseded, and the newer presentation plays
// with its behaviors (its output line). The limit is far off: nothing here
// waits for it.
TEST_F(TuvikHostTest, ALoadDuringAStalledLoadSupersedesItAndPlaysWithItsBehaviors)
{
    TempDirectory directory;
    const std::string echoing = WriteEchoingPresentation(directory.GetPath()).string();
    const std::vector<uint8_t> bytes = ExportedPresentationBytes();
    LoopbackHttpServer server;
    server.Serve("/stalled.qx", LoopbackHttpServer::Stalling(std::string(bytes.begin(), bytes.end()), 256));
    server.Serve("/silent.qx", LoopbackHttpServer::Silent());
    server.Serve("/echoing.qx", LoopbackHttpServer::Body(TempDirectory::ReadFile(echoing)));
    const std::string good = server.UrlFor("/echoing.qx");
    for (const char* slow : {"/stalled.qx", "/silent.qx"}) {
        SCOPED_TRACE(slow);
        const std::string stalled = server.UrlFor(slow);
        const HostRun run = RunHost("--headless --frames 3 --load-limit 60 --call load " + Quoted(stalled) +
                                    " --call load " + Quoted(good) + " " + Quoted(SamplePath()));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("\noutput: echo ready\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(": superseded by a later load (" + stalled + ")\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("SCRIPT: A call into a script world did not run."), std::string::npos) << run.output;
    }
}

// A call's load of a URL the control refuses at once is told at once, as
// refused, and never waited for.
TEST_F(TuvikHostTest, ACallsLoadRefusedAtOnceIsToldAsRefused)
{
    const std::string tooLong = "http://127.0.0.1:9/" + std::string(3000, 'a') + ".qx";
    const HostRun run = RunHost("--headless --frames 3 --load-limit 60 --call load " + Quoted(tooLong) + " " +
                                Quoted(SamplePath()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\ncall load: 0x80070005\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\ntuvik-host: error: 0x80070005 "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("refused: a URL is at most 2048 characters"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("did not load in time"), std::string::npos) << run.output;
}
