// Loading a large presentation (tens of MB of meshes and images) from memory
// with CPresentationManager::ParseInto, side by side with a bare zlib
// inflate of the same content.
//
// What a load inflates: each mesh is one zlib stream of its indices,
// positions, normals and texture coordinates, inflated as the file is read;
// each image is a PNG (a zlib stream of filtered rows) that the load only
// copies, decoding it when the image is first drawn. So two pairs:
//  - the load, against inflating the same mesh arrays in the same order
//    compressed the same way (zlib's default level, as the mesh writer);
//  - the load plus decoding every image (what the first frame adds),
//    against inflating those mesh streams and the images' raw pixels
//    compressed with zlib (the PNGs inflate to the same pixel bytes, from
//    fewer compressed bytes thanks to their row filters).
// The reference bytes per second count compressed bytes, the loads' count
// file bytes; the ratios compare times (`vs_inflate`), so 1.0 would mean the
// engine costs no more than bare inflation of the same content. The loads
// and their reference are taken in alternating turns and the ratios are of
// the medians, wall time (`vs_inflate`) and CPU time beside it, so a busy
// machine slows both sides alike.
// `peak_rss_ratio` is how far resident memory rose at its peak during one
// load (apart from the timed ones) over the asset bytes the library reports
// decoded.
#include "bench/InterleavedRuns.h"
#include "bench/MemoryLoad.h"
#include "bench/PeakMemory.h"
#include "Core/Component/Image.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/Layer.h"
#include "Core/Library/Library.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/VirtualAssets/VAsset.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryBlockStream.h"
#include "IO/OwnedMemoryBlock.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleMeshes.h"
#include "samples/SamplePixels.h"
#include "samples/SilentEnvironment.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace {

constexpr int32_t kMeshes = 8;
constexpr int32_t kMeshCells = 249; // 62,500 vertices each
constexpr int32_t kImages = 6;
constexpr uint32_t kImageSide = 1024;

struct ZlibStream {
    std::vector<uint8_t> compressed;
    size_t inflatedSize = 0;
};

template <typename Value>
void AppendBytes(std::vector<uint8_t>& out, const std::vector<Value>& values)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
    out.insert(out.end(), bytes, bytes + values.size() * sizeof(Value));
}

ZlibStream Compress(const std::vector<uint8_t>& raw)
{
    ZlibStream stream;
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    stream.compressed.resize(size);
    if (compress(stream.compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    stream.compressed.resize(size);
    stream.inflatedSize = raw.size();
    return stream;
}

// zlib streams and their sizes together.
struct ReferenceStreams {
    std::vector<ZlibStream> streams;
    size_t compressed = 0;
    size_t inflated = 0;

    void Add(ZlibStream stream)
    {
        compressed += stream.compressed.size();
        inflated += stream.inflatedSize;
        streams.push_back(std::move(stream));
    }
};

// The large presentation written once, and the reference streams.
struct LargePresentation {
    std::vector<uint8_t> file;
    ReferenceStreams meshes;
    // The mesh streams and the images' pixels.
    ReferenceStreams everything;

    LargePresentation()
    {
        SilentEnvironment environment;
        CPresentationManager manager;
        manager.SetOwner(1, &environment);
        const int32_t id = manager.CreatePresentation();
        {
            // The builder ends before the presentation it reads.
            SampleBuilder builder(*manager.FindPresentation(id));
            builder.SetUpPresentation(u"Large", 640, 480, Color(0.0f, 0.0f, 0.0f, 1.0f));
            CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
            builder.AddCamera(layer, u"Camera", Vector3(0.0f, 800.0f, -1500.0f), Vector3(0.0f, 0.0f, 0.0f));
            builder.AddDirectionalLight(layer, u"Sun", Vector3(45.0f, 0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
            for (int32_t m = 0; m < kMeshes; ++m) {
                const MeshData mesh = TerrainMesh(kMeshCells, 1000.0f, 60.0f, static_cast<uint32_t>(m + 1));
                CModel& model = builder.AddMesh(layer, u"Terrain", mesh, Color(0.6f, 0.6f, 0.6f, 1.0f),
                                                Vector3(static_cast<float>(m) * 1100.0f, 0.0f, 0.0f));
                std::vector<uint8_t> raw;
                AppendBytes(raw, mesh.indices);
                AppendBytes(raw, mesh.positions);
                AppendBytes(raw, mesh.normals);
                AppendBytes(raw, mesh.texCoords);
                meshes.Add(Compress(raw));
                everything.Add(Compress(raw));
                if (m < kImages) {
                    const GeneratedImage image = NoiseImage(kImageSide, kImageSide, static_cast<uint32_t>(m + 100));
                    builder.AddImageTexture(SampleBuilder::MaterialOf(model), u"Noise", image, 0);
                    everything.Add(Compress(image.pixels));
                }
            }
            builder.Stage(layer);
        }

        MemoryBlockStream sink;
        DataOutputStream output(&sink);
        manager.ExportPresentation(id, &output, true, 1, nullptr);
        unsigned char* data = nullptr;
        uint32_t size = 0;
        sink.DetachBuffer(&data, &size);
        file.assign(data, data + size);
        OwnedMemoryBlock::Free(data);
        manager.DestroyAll();
    }
};

const LargePresentation& Large()
{
    static const LargePresentation large;
    return large;
}

// Inflates every stream once.
void Inflate(const ReferenceStreams& reference, std::vector<uint8_t>& scratch)
{
    for (const ZlibStream& stream : reference.streams) {
        scratch.resize(stream.inflatedSize);
        uLongf size = static_cast<uLongf>(stream.inflatedSize);
        if (uncompress(scratch.data(), &size, stream.compressed.data(), static_cast<uLong>(stream.compressed.size())) !=
            Z_OK)
            throw std::runtime_error("zlib uncompress failed");
        benchmark::DoNotOptimize(scratch.data());
    }
}

void ReportInflate(benchmark::State& state, const ReferenceStreams& reference)
{
    std::vector<uint8_t> scratch;
    for (auto _ : state)
        Inflate(reference, scratch);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reference.compressed));
    state.counters["compressed_MB"] = static_cast<double>(reference.compressed) / 1e6;
    state.counters["inflated_MB"] = static_cast<double>(reference.inflated) / 1e6;
}

void BM_ZlibInflateMeshes(benchmark::State& state)
{
    ReportInflate(state, Large().meshes);
}

void BM_ZlibInflateMeshesAndPixels(benchmark::State& state)
{
    ReportInflate(state, Large().everything);
}

// Decodes every image the presentation's library holds, as drawing it
// first would.
void DecodeImages(CPresentation& presentation)
{
    CLibrary& library = *presentation.GetLibrary();
    for (VAsset* asset : library.AssetsInIdOrder()) {
        auto* image = dynamic_cast<CImage*>(library.FindCachedComponent(library.FindItem(asset->GetId())->dataId));
        if (!image || !image->GetImageBuffer())
            continue;
        uint8_t* pixels = nullptr;
        ImageDescriptor descriptor;
        image->GetImageBuffer()->GetConverted(pixels, descriptor);
        benchmark::DoNotOptimize(pixels);
    }
}

// Loads the file into a new presentation of the manager (and decodes its
// images if asked); answers its id. Fails the benchmark on a load that
// leaves the presentation not ready.
int32_t Load(benchmark::State& state, CPresentationManager& manager, const std::vector<uint8_t>& file,
             bool decodeImages)
{
    CPresentation& presentation = LoadFromMemory(manager, file);
    const int32_t id = presentation.GetId();
    if (decodeImages)
        DecodeImages(presentation);
    if (!presentation.IsReady())
        state.SkipWithError("the presentation did not load");
    return id;
}

// One load, untimed, with the peak of resident memory above what the
// process held before it, over the bytes the library reports decoded.
void ReportPeakMemory(benchmark::State& state, bool decodeImages)
{
    SilentEnvironment environment;
    CPresentationManager manager;
    manager.SetOwner(1, &environment);
    PeakMemory peak;
    if (!peak.Reset()) {
        state.SkipWithError("the peak of resident memory cannot be reset here");
        return;
    }
    const int32_t id = Load(state, manager, Large().file, decodeImages);
    const uint64_t growth = peak.Growth();
    const uint64_t decoded = manager.FindPresentation(id)->GetLibrary()->GetDecodedBytes();
    manager.DestroyAll();
    state.counters["peak_rss_MB"] = static_cast<double>(growth) / 1e6;
    state.counters["decoded_MB"] = static_cast<double>(decoded) / 1e6;
    state.counters["peak_rss_ratio"] = decoded > 0 ? static_cast<double>(growth) / static_cast<double>(decoded) : 0.0;
}

// Medians of `turns` inflates of the reference and loads of the file, taken
// in alternating order (which goes first alternates too), so a burst of
// other work on the machine falls on both.
InterleavedTimes LoadBesideInflate(benchmark::State& state, const ReferenceStreams& reference, bool decodeImages,
                                   int turns)
{
    const LargePresentation& large = Large();
    SilentEnvironment environment;
    CPresentationManager manager;
    manager.SetOwner(1, &environment);
    std::vector<uint8_t> scratch;
    std::vector<RunTimes> inflates, loads;
    const auto inflate = [&] { inflates.push_back(TimeOnce([&] { Inflate(reference, scratch); })); };
    const auto load = [&] {
        int32_t id = 0;
        loads.push_back(TimeOnce([&] { id = Load(state, manager, large.file, decodeImages); }));
        manager.DestroyPresentation(id);
    };
    for (int turn = 0; turn < turns; ++turn) {
        if (turn % 2 == 0) {
            inflate();
            load();
        } else {
            load();
            inflate();
        }
    }
    manager.DestroyAll();
    return {MedianOf(std::move(inflates)), MedianOf(std::move(loads))};
}

void MeasureLoad(benchmark::State& state, const ReferenceStreams& reference, bool decodeImages)
{
    constexpr int kTurns = 9;
    const LargePresentation& large = Large();
    ReportPeakMemory(state, decodeImages);
    InterleavedTimes times;
    for (auto _ : state) {
        times = LoadBesideInflate(state, reference, decodeImages, kTurns);
        state.SetIterationTime(times.engine.wallSeconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(large.file.size()));
    state.counters["file_MB"] = static_cast<double>(large.file.size()) / 1e6;
    state.counters["inflate_ref_MB/s"] =
        times.reference.wallSeconds > 0.0 ? static_cast<double>(reference.compressed) / times.reference.wallSeconds / 1e6
                                          : 0.0;
    state.counters["load_ms"] = 1e3 * times.engine.wallSeconds;
    state.counters["inflate_ms"] = 1e3 * times.reference.wallSeconds;
    state.counters["vs_inflate"] = times.WallRatio();
    state.counters["vs_inflate_cpu"] = times.ThreadCpuRatio();
    state.counters["vs_inflate_process_cpu"] = times.ProcessCpuRatio();
}

void BM_PresentationLoad(benchmark::State& state)
{
    MeasureLoad(state, Large().meshes, false);
}

void BM_PresentationLoadAndImageDecode(benchmark::State& state)
{
    MeasureLoad(state, Large().everything, true);
}

} // namespace

BENCHMARK(BM_ZlibInflateMeshes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PresentationLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ZlibInflateMeshesAndPixels)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PresentationLoadAndImageDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
