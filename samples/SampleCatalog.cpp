/*
 * Holds the table of sample presentations, pairing each output file name with the function that
 * builds it and the facts needed to check its picture. A caller walks the table, runs an entry's
 * builder, and calls its media writer when there is one. Size and background repeat what the
 * builder passes to SetUpPresentation, so a change there has to be made here too.
 */
#include "samples/SampleCatalog.h"

#include "samples/SampleScenes.h"

// The table is built on the first call and shared by later ones, so references to its entries stay
// valid until the program's static objects are destroyed.
const std::vector<SampleEntry>& SampleCatalog()
{
    // Values follow the member order of SampleEntry, and a row that stops after the animated flag
    // gets a null media writer. A point {0.14, 0.55} in a 320 by 240 view lies about 45 pixels
    // from the left and 132 from the top. The flag covers animation tracks alone, so
    // interactive.qx has false although its box turns.
    static const std::vector<SampleEntry> catalog = {
        {"lit-primitives.qx",
         "Box, sphere, cone, cylinder and plane under a directional light; the box carries a checker texture.",
         BuildLitPrimitives, 320, 240, Color(0.10f, 0.12f, 0.30f, 1.0f),
         {{0.5f, 0.5f}, {0.14f, 0.55f}, {0.32f, 0.5f}, {0.68f, 0.5f}, {0.86f, 0.55f}}, false},
        {"layered-cameras.qx",
         "Two layers side by side, each with its own camera on its own model, and a filled inset layer over both.",
         BuildLayeredCameras, 320, 240, Color(0.20f, 0.05f, 0.05f, 1.0f),
         {{0.5f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}}, false},
        {"animated-tracks.qx", "A textured box turning and a sphere moving up and down, each driven by a track.",
         BuildAnimatedTracks, 320, 240, Color(0.05f, 0.20f, 0.10f, 1.0f), {{0.5f, 0.5f}}, true},
        {"drawing-states.qx",
         "Models drawn as wires and points, inside out, shiny, without depth writes, with mirrored, clamped, "
         "turned and reflected textures, in four blend modes and two texture combine modes.",
         BuildDrawingStates, 320, 240, Color(0.12f, 0.12f, 0.16f, 1.0f),
         {{0.69f, 0.25f}, {0.88f, 0.25f}, {0.12f, 0.5f}, {0.31f, 0.5f}, {0.69f, 0.5f}, {0.88f, 0.5f}, {0.12f, 0.72f},
          {0.5f, 0.72f}, {0.69f, 0.72f}, {0.88f, 0.75f}},
         false},
        {"sound-and-music.qx",
         "A box with an embedded looping tone, and looping music streamed from music.mp3 beside the file.",
         BuildSoundAndMusic, 320, 240, Color(0.25f, 0.10f, 0.25f, 1.0f), {{0.5f, 0.5f}}, false,
         WriteSampleMusic},
        {"scripted-motion.qx",
         "A cube in a group that a behavior script slides right and turns each frame while it raises the camera.",
         BuildScriptedMotion, 320, 240, Color(0.08f, 0.08f, 0.20f, 1.0f), {{0.35f, 0.5f}}, false},
        {"video-texture.qx",
         "A box showing a looping video (a moving test pattern with a tone, test-pattern.mp4 beside the file) "
         "beside a coloured box.",
         BuildVideoTexture, 320, 240, Color(0.08f, 0.08f, 0.10f, 1.0f), {{0.15f, 0.5f}}, false,
         WriteVideoTextureMedia},
        {"scripted-scene.qx",
         "A ball sliding over a block; a behavior holds the scene's time with the ball on the left, then moves "
         "it to the end and turns the background red.",
         BuildScriptedScene, 320, 240, Color(0.10f, 0.12f, 0.30f, 1.0f), {{0.5f, 0.76f}}, true},
        {"interactive.qx",
         "A turning box that changes colour when clicked, and a camera the left and right arrow keys slide.",
         BuildInteractive, 320, 240, Color(0.06f, 0.10f, 0.16f, 1.0f), {{0.5f, 0.5f}}, false},
        {"music-switch.qx",
         "A box that starts the music streamed from music.mp3 beside the file at a click and stops it at the next.",
         BuildMusicSwitch, 320, 240, Color(0.10f, 0.16f, 0.10f, 1.0f), {{0.5f, 0.5f}}, false,
         WriteSampleMusic},
        {"first-presentation.qx",
         "The authors' guide's example: a textured box that a track turns and a ball that a behavior moves.",
         BuildFirstPresentation, 320, 240, Color(0.05f, 0.05f, 0.15f, 1.0f), {{0.5f, 0.5f}}, true},
    };
    return catalog;
}
