// What streamed media hold at their worst.
// `music_broken_body_peak_mb`: how far the process's peak memory rises while
// a music streams a tune followed by zeros up to 2 GB (made by a loopback
// server as they go out, never held) from its first byte until its decoder
// gives up on the zeros and the stream lets go, its sound mixed on the
// kit's null output as fast as it decodes. `music_broken_body_downloaded_mb`
// is what the download had brought by then.
// `video_loop_peak_mb` is the release page host's peak memory playing the
// video sample (a two-second clip looping) for 3,000 frames,
// `first_presentation_peak_mb` the same host on the first presentation
// sample, and `video_loop_over_first_mb` the difference: a looping video's
// memory levels off within a few frames.
#include "bench/HostRun.h"
#include "bench/PeakMemory.h"
#include "bench/ScratchDirectory.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/Music.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/DecodedByteAccount.h"
#include "samples/GeneratedAudio.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/TestSoundOutput.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr uint64_t kBrokenBodyBytes = uint64_t{2} << 30;
// Far past what the tune and the decoder's search of the zeros take.
constexpr auto kLongestRun = std::chrono::seconds(120);
constexpr int kVideoFrames = 3000;

WideString Wide(const std::string& text)
{
    return WideString(std::u16string(text.begin(), text.end()));
}

void BrokenMusicBody(benchmark::State& state)
{
    const std::vector<uint8_t> tune = Mp3File(SineSound(kTestMixRate, 1, kTestMixRate * 4, 440, 0.5), 128);
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(std::string(tune.begin(), tune.end()));
    reply.zeroFilledLength = kBrokenBodyBytes;
    server.Serve("/music.mp3", reply);
    ScopedTestSoundOutput output;
    for (auto _ : state) {
        PeakMemory peak;
        peak.Reset();
        auto account = std::make_shared<DecodedByteAccount>(kBrokenBodyBytes);
        auto music = MakeComponent<CMusic>(kTypeMusic);
        music->SetSourceUrl(Wide(server.UrlFor("/show.qx")));
        music->SetRemoteSrcText(Wide("music.mp3"));
        music->SetDecodedByteAccount(account);
        music->SetActivated(true);
        music->StartBuffering();
        uint64_t downloaded = 0;
        const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
        while (!music->HasError() && !music->IsComplete() && std::chrono::steady_clock::now() < deadline) {
            FrameContext frame;
            music->UpdateTree(frame);
            // The sound is mixed as fast as it decodes; until it plays, the
            // download is waited for.
            if (music->GetStreamId() != CMusic::kNoStream)
                MixFrames(kTestMixRate / 10);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            downloaded = std::max(downloaded, account->GetCharged());
        }
        if (!music->HasError())
            state.SkipWithError("the decoder never gave up on the zeros");
        if (account->GetCharged() != 0)
            state.SkipWithError("the stream kept its bytes");
        state.counters["music_broken_body_peak_mb"] = static_cast<double>(peak.Growth()) / kMegabyte;
        state.counters["music_broken_body_downloaded_mb"] = static_cast<double>(downloaded) / kMegabyte;
        music->SetActivated(false);
    }
}
BENCHMARK(BrokenMusicBody)->Unit(benchmark::kMillisecond)->Iterations(1);

// The host's peak memory playing the sample for that many frames, through
// the scratch folder's own registry store.
double HostPeakMegabytes(const ScratchDirectory& scratch, const std::string& sample, int frames)
{
    const HostRunFigures run = RunHostOnce(TUVIK_HOST_PROGRAM, std::string(TUVIK_SAMPLES_DIR) + "/" + sample,
                                           scratch.PathOf("frame.png"), frames);
    if (!run.finished)
        throw std::runtime_error("the host did not play " + sample);
    return static_cast<double>(run.peakBytes) / kMegabyte;
}

void LoopingVideoHost(benchmark::State& state)
{
    const ScratchDirectory scratch;
    if (!UseOwnRegistryStore(TUVIK_HOST_PROGRAM, scratch.PathOf("store")))
        throw std::runtime_error("the host could not register its engine");
    for (auto _ : state) {
        const double video = HostPeakMegabytes(scratch, "video-texture.qx", kVideoFrames);
        const double first = HostPeakMegabytes(scratch, "first-presentation.qx", kVideoFrames);
        state.counters["video_loop_peak_mb"] = video;
        state.counters["first_presentation_peak_mb"] = first;
        state.counters["video_loop_over_first_mb"] = video - first;
    }
}
BENCHMARK(LoopingVideoHost)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
