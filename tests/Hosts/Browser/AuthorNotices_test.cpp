// The page host tells an author's mistakes in one line each on standard
// error, by default; a sample, made without mistakes, plays without one.
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleCatalog.h"
#include "tests/Hosts/Browser/ControlPage.h"
#include "tests/Hosts/Browser/TuvikHostRun.h"
#include "tests/support/BuiltPresentationFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PipedChildProcess.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a notice line begins with. Lines without it, such as the host's errors, are never counted
// as notices.
constexpr const char* kNotice = "tuvik-host: notice: ";
// Both sizes go to SetUpPresentation and to WriteBuiltPresentation, so change them here and not at
// a call.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

// A layer with a camera and a box: what every presentation below starts from.
CModel& StartShow(SampleBuilder& builder, CLayer*& layer)
{
    builder.SetUpPresentation(u"Mistakes", kWidth, kHeight, Color(0.0f, 0.0f, 0.3f, 1.0f));
    // The layer goes out through the reference and the box comes back as the result, because
    // callers need both. Staging is left to them, which is what lets BuildUnstaged stop early.
    layer = &builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(*layer, u"Camera", Vector3(0.0f, 0.0f, -300.0f), Vector3(0.0f, 0.0f, 0.0f));
    return builder.AddPrimitive(*layer, u"Box", PrimitiveKind::Box, 1, Color(1, 1, 1, 1), Vector3(0, 0, 0));
}

// That show staged, with what `add` puts into its layer or onto its box.
template <typename Add>
void StageShow(SampleBuilder& builder, Add add)
{
    CLayer* layer = nullptr;
    CModel& box = StartShow(builder, layer);
    // The shows built through here differ only by this call, so a notice can be put down to what
    // it adds. An empty callback gives a show without a mistake, as clean.qx is.
    add(*layer, box);
    builder.Stage(*layer);
}

// The misspelt property is the mistake under test. The expected notice quotes it letter for
// letter, so the two must change together.
void BuildMisspeltTrack(SampleBuilder& builder)
{
    StageShow(builder, [&](CLayer&, CModel& box) {
        builder.AddTrack(box, u"Turn", u"Rotaton.x", {{0, 0.0f}, {1000, 90.0f}});
    });
}

// Stops after StartShow without calling Stage: the layer, its camera and its box exist, but the
// root scene has nothing under it.
void BuildUnstaged(SampleBuilder& builder)
{
    CLayer* layer = nullptr;
    StartShow(builder, layer);
}

// The source is stored as given. A bare name such as missing.mp3 is resolved beside the
// presentation, which is why the expected notices show it behind the server's /show/ address or
// the folder's path.
void BuildMusicFrom(SampleBuilder& builder, const char16_t* source)
{
    StageShow(builder, [&](CLayer& layer, CModel&) { builder.AddMusic(layer, u"Tune", source, true); });
}

// The clip becomes a texture on the box's own material, so the box that StartShow made is what
// asks for the video.
void BuildVideoFrom(SampleBuilder& builder, const char16_t* source)
{
    StageShow(builder, [&](CLayer&, CModel& box) {
        builder.AddVideoTexture(SampleBuilder::MaterialOf(box), u"Clip", source, true);
    });
}

void BuildMissingMusic(SampleBuilder& builder) { BuildMusicFrom(builder, u"missing.mp3"); }
// The test serves this show over HTTP, since the mistake is a presentation from the network that
// names a local file.
void BuildLocalMusic(SampleBuilder& builder) { BuildMusicFrom(builder, u"file:///nowhere/tune.mp3"); }
void BuildMissingVideo(SampleBuilder& builder) { BuildVideoFrom(builder, u"missing.mp4"); }

// What the media below are given instead of media: a line of text.
constexpr const char* kNotMedia = "These are notes, not a recording.\n";

// The text's bytes are embedded in the presentation itself, unlike the music and video below,
// which name a separate file. The case therefore needs nothing served beside it.
void BuildSoundOfText(SampleBuilder& builder)
{
    StageShow(builder, [&](CLayer& layer, CModel&) {
        const std::string text(kNotMedia);
        builder.AddSound(layer, u"Chime", std::vector<uint8_t>(text.begin(), text.end()));
    });
}

void BuildMusicOfText(SampleBuilder& builder) { BuildMusicFrom(builder, u"notes.txt"); }
void BuildVideoOfText(SampleBuilder& builder) { BuildVideoFrom(builder, u"notes.txt"); }

// A music a script makes and aims at a file that is not there; `restart`
// starts its download again, without it the download the music began
// with, of its empty source (the presentation itself), goes on.
void BuildScriptedMusic(SampleBuilder& builder, bool restart)
{
    // The script names the layer as scene.Stage, so it depends on the name StartShow gives. With
    // restart, startBuffering comes after the new source is set and before play, so the download
    // that fails is the one of absent.mp3. Without it the music still reads the presentation file,
    // and the notice names stale.qx.
    const std::u16string script = std::u16string(u"var tune = new Music(\"Late\", scene.Stage);\r\n"
                                                 u"tune.remoteSource = \"absent.mp3\";\r\n") +
                                  (restart ? u"tune.startBuffering();\r\n" : u"") + u"tune.play();\r\n";
    // StageShow runs the callback before it returns, so script outlives the pointer that
    // AddBehavior is handed.
    StageShow(builder, [&](CLayer& layer, CModel&) { builder.AddBehavior(layer, u"Late", script.c_str()); });
}

void BuildScriptedMissingMusic(SampleBuilder& builder) { BuildScriptedMusic(builder, true); }
void BuildScriptedUnrestartedMusic(SampleBuilder& builder) { BuildScriptedMusic(builder, false); }

void BuildCameraless(SampleBuilder& builder)
{
    // Built by hand because StartShow would add a camera. The layer is still staged, so that the
    // missing camera is the one mistake and not an empty root scene as well.
    builder.SetUpPresentation(u"Mistakes", kWidth, kHeight, Color(0.0f, 0.0f, 0.3f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Blind", LayerPlacement{});
    builder.AddPrimitive(layer, u"Box", PrimitiveKind::Box, 1, Color(1, 1, 1, 1), Vector3(0, 0, 0));
    builder.Stage(layer);
}

// The sample whose box carries a checker picture, with that picture's PNG
// damaged: its signature changed, or bytes of its image data flipped.
enum class PngDamage { Signature, Data };

// Works on the raw bytes of the built sample and takes the first PNG signature in them for the
// checker picture. The result is empty when the signature or an IDAT chunk is not found; callers
// assert against that, so a changed sample fails clearly instead of being played undamaged.
std::string DamagedCheckerSample(PngDamage damage)
{
    std::string bytes = ReadFileBytes(std::filesystem::path(TUVIK_SAMPLES_DIR) / "lit-primitives.qx");
    // None of the eight signature bytes is zero, so the search for a plain C string covers them
    // all.
    const size_t png = bytes.find("\x89PNG\r\n\x1a\n");
    if (png == std::string::npos)
        return std::string();
    if (damage == PngDamage::Signature) {
        // The byte after 0x89 is the P, so the signature now reads QNG. One byte replaces one
        // byte, and everything behind it in the presentation stays where it was.
        bytes[png + 1] = 'Q';
        return bytes;
    }
    const size_t data = bytes.find("IDAT", png);
    if (data == std::string::npos)
        return std::string();
    // Passes over the four letters IDAT and the first eight bytes of the chunk's data, which
    // include the two-byte zlib header, then flips ten bytes. The signature and the chunk's name
    // stay whole, so the reader gets as far as the image data before it fails. No byte equals its
    // complement, so each of the ten surely changes.
    for (size_t at = data + 12; at < data + 22; ++at)
        bytes[at] = static_cast<char>(~bytes[at]);
    return bytes;
}

// A layer with a camera and one mesh model, Bar.
void BuildMesh(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Mistakes", kWidth, kHeight, Color(0.0f, 0.0f, 0.3f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -300.0f), Vector3(0.0f, 0.0f, 0.0f));
    MeshData triangle;
    // One triangle with both normals and texture coordinates. DamagedMesh searches for a block
    // whose flags announce the two, so leaving either out would give it nothing to find.
    triangle.positions = {-50.0f, -50.0f, 0.0f, 50.0f, -50.0f, 0.0f, 0.0f, 50.0f, 0.0f};
    triangle.normals = {0.0f, 0.0f, -1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, -1.0f};
    triangle.texCoords = {0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f};
    triangle.indices = {0, 1, 2};
    builder.AddMesh(layer, u"Bar", triangle, Color(1, 1, 1, 1), Vector3(0, 0, 0));
    builder.Stage(layer);
}

// The presentation with ten bytes of its mesh's compressed data flipped,
// from the zlib header on (found after the block header's flags: normals and
// texture coordinates); empty when there is no such block.
std::string DamagedMesh(std::string bytes)
{
    // The length 6 is needed because the pattern holds zero bytes: as a plain C string it would
    // end after the first two.
    const size_t flags = bytes.find(std::string("\x10\x01\0\0\x78\x9c", 6));
    // The four flag bytes and the ten bytes to flip make 14; a block with fewer bytes left counts
    // as not found, which keeps the loop inside the string.
    if (flags == std::string::npos || flags + 14 > bytes.size())
        return std::string();
    // Begins at the zlib header, whose two bytes read as one number must be a multiple of 31.
    // 0x789C is 30876, or 31 times 996; flipped it is 0x8763, or 34659, which leaves a remainder
    // of 1. That gives the "incorrect header check" the test expects.
    for (size_t at = flags + 4; at < flags + 14; ++at)
        bytes[at] = static_cast<char>(~bytes[at]);
    return bytes;
}

// A layer with a camera and one box, Box: a primitive model.
void BuildBox(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Mistakes", kWidth, kHeight, Color(0.0f, 0.0f, 0.3f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -300.0f), Vector3(0.0f, 0.0f, 0.0f));
    // Written as a primitive and not as mesh data, so the file carries the kind record that the
    // test overwrites.
    builder.AddPrimitive(layer, u"Box", PrimitiveKind::Box, 1, Color(1, 1, 1, 1), Vector3(0, 0, 0));
    builder.Stage(layer);
}

// The bytes with the first `from` made `to`; empty when `from` is not there.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to)
{
    const size_t at = bytes.find(from);
    if (at == std::string::npos)
        return std::string();
    // The test passes records of equal length, so nothing behind the match moves and sizes or
    // offsets stored elsewhere in the file still hold.
    return bytes.replace(at, from.size(), to);
}

// A model file's record as its writer puts it: u16 tag, u32 length 4, u32
// value.
std::string ValueRecord(uint16_t tag, uint32_t value)
{
    // Both numbers go low byte first. ValueRecord(2003, 3) gives D3 07, then 04 00 00 00, then 03
    // 00 00 00: ten bytes. Searching for the whole record, and not for the value alone, keeps a
    // stray 3 elsewhere in the file from matching.
    std::string record;
    for (int shift = 0; shift < 16; shift += 8)
        record += static_cast<char>(tag >> shift);
    // The explicit count keeps the three zero bytes, which a plain C string would drop.
    record += std::string("\x04\0\0\0", 4);
    for (int shift = 0; shift < 32; shift += 8)
        record += static_cast<char>(value >> shift);
    return record;
}

// The host's standard error alone, line by line, as it comes.
class HostErrors {
public:
    explicit HostErrors(const std::vector<std::string>& arguments) : process_(Command(arguments)) {}

    bool IsStarted() const { return process_.IsStarted(); }
    // The lines up to the first notice (the last one read), or to the end.
    std::vector<std::string> UntilNotice()
    {
        // Meant for runs too long to wait out. It returns as soon as a notice is read, so a second
        // one would go unseen; if the host ends without any notice, the caller gets all it wrote
        // and can show it.
        std::vector<std::string> lines;
        while (const std::optional<std::string> line = process_.ReadLine()) {
            lines.push_back(*line);
            if (line->starts_with(kNotice))
                break;
        }
        return lines;
    }
    // Waits until the host closes its output, so it suits only runs with a small frame count.
    // Called after UntilNotice, it goes on with the line behind the notice.
    std::vector<std::string> UntilEnd()
    {
        std::vector<std::string> lines;
        while (const std::optional<std::string> line = process_.ReadLine())
            lines.push_back(*line);
        return lines;
    }

private:
    static std::vector<std::string> Command(const std::vector<std::string>& arguments)
    {
        // The shell applies redirections from left to right: standard error first takes over the
        // pipe, then standard output is dropped. The other way round, both would be lost. The word
        // after the script becomes $0, here the host's path, and the arguments follow as "$@", so
        // spaces in a path do no harm. With exec the host replaces the shell instead of running as
        // its child.
        std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null", TUVIK_HOST_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }

    PipedChildProcess process_;
};

// Keeps order and repeats, so a mistake told twice counts as two.
std::vector<std::string> Notices(const std::vector<std::string>& lines)
{
    std::vector<std::string> notices;
    for (const std::string& line : lines)
        if (line.starts_with(kNotice))
            notices.push_back(line);
    return notices;
}

// Makes the text that a failed assertion prints, so the host's whole output is seen and not just
// the count.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Gives each test its own folder and its own loopback server. Serve and WriteLocal offer a built
// show by the two routes because the notices depend on the route: media are looked for beside the
// show, and a show from the network may not reach local files.
class AuthorNoticesTest : public TuvikHostTest {
protected:
    // The presentation, written and served beside the media it names,
    // which the server does not have (it answers 404).
    std::string Serve(const char* fileName, void (*build)(SampleBuilder&))
    {
        const std::filesystem::path written =
            WriteBuiltPresentation(directory.GetPath(), fileName, build, kWidth, kHeight);
        // The /show/ prefix must stay the same as in the test's origin and in the path of
        // notes.txt, or relative media names would lead elsewhere.
        const std::string path = std::string("/show/") + fileName;
        server.Serve(path, LoopbackHttpServer::Body(ReadFileBytes(written)));
        return server.UrlFor(path);
    }
    // The presentation as a local file, beside what the folder holds.
    std::string WriteLocal(const char* fileName, void (*build)(SampleBuilder&))
    {
        return WriteBuiltPresentation(directory.GetPath(), fileName, build, kWidth, kHeight).string();
    }

    TempDirectory directory;
    LoopbackHttpServer server;
};

// Each case plays one show in a host process of its own and expects a single notice. The expected
// text is given in parts where the middle varies with the temporary folder or is the decoder's own
// wording.
TEST_F(AuthorNoticesTest, EachMistakeIsOneLineOnStandardErrorNamingItsCause)
{
    const std::string origin = server.UrlFor("/show/");
    // The same text is served and written to the folder, so the network cases and the local ones
    // both find the file. The failure is then about its content and not about a missing file.
    server.Serve("/show/notes.txt", LoopbackHttpServer::Body(kNotMedia));
    directory.WriteFile("notes.txt", kNotMedia);
    const std::string signature = DamagedCheckerSample(PngDamage::Signature);
    const std::string data = DamagedCheckerSample(PngDamage::Data);
    ASSERT_FALSE(signature.empty() || data.empty()) << "the sample's checker picture is no longer a PNG";
    directory.WriteFile("png-signature.qx", signature);
    directory.WriteFile("png-data.qx", data);
    // The show has no mistake, and the page below plays it, so the unknown parameter is the one
    // thing left to tell. A lambda that captures nothing converts to the function pointer
    // WriteLocal takes.
    WriteLocal("clean.qx", [](SampleBuilder& builder) { StageShow(builder, [](CLayer&, CModel&) {}); });
    directory.WriteFile("page.html", PageText(Param("SOURCE", "clean.qx") + Param("splsh", "false")));
    const struct {
        const char* name;
        // The page, presentation file or URL the host plays.
        std::string url;
        // A run that ends by itself is read to its end: one line only.
        bool endsByItself;
        // The first part must follow the notice prefix at once; further parts may stand anywhere
        // in the line. The list may not be empty, since says[0] is read unchecked.
        std::vector<std::string> says;
    } cases[] = {
        {"a track aimed at a property its model lacks", Serve("track.qx", BuildMisspeltTrack), true,
         {"The track Turn aims at Rotaton.x, which its parent Box (Model) does not have; it changes nothing."}},
        {"a top never staged", Serve("unstaged.qx", BuildUnstaged), true,
         {"Nothing is staged in the presentation Mistakes: its root scene has nothing under it"}},
        {"music whose URL answers 404", Serve("music.qx", BuildMissingMusic), false,
         {"Media stream download of " + origin + "missing.mp3 failed: the server answered with status 404"}},
        {"music a presentation from the network may not reach", Serve("local.qx", BuildLocalMusic), false,
         {"The presentation may not reach the music at file:///nowhere/tune.mp3."}},
        {"video whose URL answers 404", Serve("video.qx", BuildMissingVideo), false,
         {"The video " + origin + "missing.mp4 cannot be played: ", "404"}},
        {"a picture whose PNG signature is damaged", directory.FilePath("png-signature.qx").string(), true,
         {"The image Checker cannot be read: Not a PNG file."}},
        {"a picture whose PNG data is damaged", directory.FilePath("png-data.qx").string(), true,
         {"The image Checker cannot be read: IDAT: "}},
        {"a sound whose bytes are no sound", WriteLocal("sound.qx", BuildSoundOfText), true,
         {"The sound Chime cannot be played: sound format not recognised."}},
        {"music from the network that is no music", Serve("music-text.qx", BuildMusicOfText), false,
         {"The music Tune cannot be played from " + origin + "notes.txt: sound format not recognised."}},
        {"music from a local file that is no music", WriteLocal("music-text.qx", BuildMusicOfText), false,
         {"The music Tune cannot be played from file://", "/notes.txt: sound format not recognised."}},
        {"video from the network that is no video", Serve("video-text.qx", BuildVideoOfText), false,
         {"The video " + origin + "notes.txt cannot be played: "}},
        {"video from a local file that is no video", WriteLocal("video-text.qx", BuildVideoOfText), false,
         {"The video ", "notes.txt cannot be played: "}},
        {"music a script aims at a file that does not exist", WriteLocal("late.qx", BuildScriptedMissingMusic), false,
         {"Media stream download of file://", "/absent.mp3 failed: no such file or directory"}},
        {"music a script aims elsewhere without starting it again", WriteLocal("stale.qx", BuildScriptedUnrestartedMusic),
         false, {"The music Late cannot be played from file://", "/stale.qx: sound format not recognised."}},
        {"a layer with no camera", WriteLocal("blind.qx", BuildCameraless), true,
         {"The layer Blind has no camera, so nothing staged in it is drawn."}},
        {"a parameter the control does not know", directory.FilePath("page.html").string(), true,
         {"The page gives the control a parameter splsh, which it does not know; it changes nothing."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Mistakes found in the show itself are told within five frames. Those that depend on a
        // download need the host to stay alive until the failure arrives, hence the million
        // frames.
        HostErrors host({"--headless", "--frames", c.endsByItself ? "5" : "1000000", c.url});
        ASSERT_TRUE(host.IsStarted());
        std::vector<std::string> lines = host.UntilNotice();
        // Reading on to the end is what catches a second notice. For the long runs only the lines
        // up to the first are judged.
        if (c.endsByItself) {
            const std::vector<std::string> rest = host.UntilEnd();
            lines.insert(lines.end(), rest.begin(), rest.end());
        }
        const std::vector<std::string> notices = Notices(lines);
        ASSERT_EQ(notices.size(), 1u) << Joined(lines);
        // The prefix is 20 characters long, so the first part must be found at position 20, with
        // nothing between the two.
        EXPECT_EQ(notices[0].find(c.says[0]), std::string(kNotice).size()) << notices[0];
        for (const std::string& part : c.says)
            EXPECT_NE(notices[0].find(part), std::string::npos) << part << "\n" << notices[0];
    }
}

// A picture that cannot be read leaves its layer out: the box it covers is
// drawn all the same, like the sample's other shapes.
TEST_F(AuthorNoticesTest, AShapeWhosePictureCannotBeReadIsDrawnWithoutIt)
{
    // DamagedCheckerSample reads lit-primitives.qx by name while the frame is checked against this
    // entry, so the two must be the same sample. The assertion fails if the catalog's order
    // changes.
    const SampleEntry& sample = SampleCatalog().front();
    ASSERT_STREQ(sample.fileName, "lit-primitives.qx");
    for (const PngDamage damage : {PngDamage::Signature, PngDamage::Data}) {
        SCOPED_TRACE(damage == PngDamage::Signature ? "signature" : "data");
        const std::string bytes = DamagedCheckerSample(damage);
        ASSERT_FALSE(bytes.empty());
        const std::string file = directory.WriteFile("damaged.qx", bytes).string();
        const std::string snapshot = directory.FilePath("frame.png").string();
        // Both passes use the same snapshot name. Without the removal, a second host that wrote no
        // picture would be judged by the first one's.
        std::filesystem::remove(snapshot);
        // Drawn at the sample's own size, as the check below takes its expectations from the same
        // catalog entry.
        const HostRun run = RunHost("--headless --frames 3 --size " + std::to_string(sample.width) + "x" +
                                    std::to_string(sample.height) + " --snapshot " + Quoted(snapshot) + " " +
                                    Quoted(file));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(CheckSampleFrame(sample, ReadPng(snapshot)), "") << run.output;
    }
}

// A model that cannot be read fails the load, with the reader's code; the
// one line that tells it names the model and why.
TEST_F(AuthorNoticesTest, AModelThatCannotBeReadFailsTheLoadNamingItAndWhy)
{
    // Each show is written once, undamaged; the cases below then change copies of its bytes, so no
    // case sees another's damage.
    const std::string mesh = ReadFileBytes(WriteLocal("mesh.qx", BuildMesh));
    const std::string box = ReadFileBytes(WriteLocal("box.qx", BuildBox));
    // These tags must match those the model writer uses. If they drift apart, Replaced finds no
    // record and returns an empty string, which the loop below reports before it starts a host.
    constexpr uint16_t kRevisionTag = 2003;
    constexpr uint16_t kModelKindTag = 10000;
    const struct {
        const char* name;
        std::string damaged;
        // Runs from the colon before the message to the bracket that opens what follows it, so the
        // reason must match as a whole and not just in some of its words.
        const char* says;
    } cases[] = {
        {"damaged mesh data", DamagedMesh(mesh),
         ": the model Bar cannot be read: the compressed mesh data is damaged (zlib: incorrect header check) ("},
        {"a header of a newer revision",
         Replaced(mesh, ValueRecord(kRevisionTag, 3), ValueRecord(kRevisionTag, 9)),
         ": the model Bar cannot be read: a newer format (revision 9, this player reads up to 3) ("},
        {"a primitive of a kind no player builds",
         Replaced(box, ValueRecord(kModelKindTag, 0x20000002), ValueRecord(kModelKindTag, 0x20000040)),
         ": the model Box cannot be read: the primitive kind 0x20000040 cannot be built ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.damaged.empty()) << "the model is no longer written as the case expects";
        const std::string file = directory.WriteFile("damaged-model.qx", c.damaged).string();
        HostErrors host({"--headless", "--frames", "5", file});
        ASSERT_TRUE(host.IsStarted());
        const std::vector<std::string> lines = host.UntilEnd();
        // A failed load is told as an error, so the same trouble must not turn up as a notice too.
        EXPECT_TRUE(Notices(lines).empty()) << Joined(lines);
        std::vector<std::string> errors;
        for (const std::string& line : lines)
            if (line.starts_with("tuvik-host: error: "))
                errors.push_back(line);
        ASSERT_EQ(errors.size(), 1u) << Joined(lines);
        // The code is the same for all three kinds of damage; only the text checked next tells
        // them apart.
        EXPECT_TRUE(errors[0].starts_with("tuvik-host: error: 0x80042EE2 ")) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    }
}

// Uses two mistakes that the table above shows giving a notice within five frames, so silence here
// comes from --quiet and not from a run that was too short.
TEST_F(AuthorNoticesTest, QuietTellsNoMistake)
{
    const struct {
        const char* fileName;
        void (*build)(SampleBuilder&);
    } cases[] = {{"track.qx", BuildMisspeltTrack}, {"unstaged.qx", BuildUnstaged}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        HostErrors host({"--headless", "--frames", "5", "--quiet", Serve(c.fileName, c.build)});
        ASSERT_TRUE(host.IsStarted());
        const std::vector<std::string> lines = host.UntilEnd();
        EXPECT_TRUE(Notices(lines).empty()) << Joined(lines);
    }
}

// The counterpart of the mistake cases: it catches a notice raised where nothing is wrong. It goes
// through the catalog itself, so a newly added sample is covered without a change here.
TEST_F(AuthorNoticesTest, EverySamplePlaysWithoutANotice)
{
    for (const SampleEntry& sample : SampleCatalog()) {
        SCOPED_TRACE(sample.fileName);
        // Plays each sample where it lies, because media are looked for beside the file: copied
        // elsewhere alone, a sample with music would rightly be told that its music is missing.
        HostErrors host({"--headless", "--frames", "30",
                         (std::filesystem::path(TUVIK_SAMPLES_DIR) / sample.fileName).string()});
        ASSERT_TRUE(host.IsStarted());
        const std::vector<std::string> lines = host.UntilEnd();
        EXPECT_TRUE(Notices(lines).empty()) << Joined(lines);
    }
}

} // namespace
