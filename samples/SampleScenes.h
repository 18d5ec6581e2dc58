#pragma once
// The builders of the sample presentations, one file each.
#include <filesystem>

class SampleBuilder;

// The authors' guide's example: a turning textured box, and a ball that a
// behavior moves and that says hello.
void BuildFirstPresentation(SampleBuilder& builder);

// Box, sphere, cone, cylinder and plane in a row under a directional light,
// each with its own colour, the box textured with a generated checker.
void BuildLitPrimitives(SampleBuilder& builder);
// Three layers with their own cameras: two side by side looking at their
// models from different places, and a filled inset over both.
void BuildLayeredCameras(SampleBuilder& builder);
// A textured box turned by one animation track and a sphere moved up and
// down by another.
void BuildAnimatedTracks(SampleBuilder& builder);
// A grid of models, each drawn with one material or texture-layer state
// that the other samples leave at its default: fill modes, culling,
// specular highlights, depth writes, tiling, texture transform, generated
// texture coordinates, blend modes and combine modes.
void BuildDrawingStates(SampleBuilder& builder);
// A box showing a looping video, "test-pattern.mp4" next to the
// presentation, beside a coloured box; WriteVideoTextureMedia
// writes the clip (a moving test pattern with a tone).
void BuildVideoTexture(SampleBuilder& builder);
void WriteVideoTextureMedia(const std::filesystem::path& folder);
inline constexpr const char16_t* kVideoSampleClip = u"test-pattern.mp4";
// A box with an embedded looping tone and looping music streamed from
// "music.mp3" next to the presentation.
void BuildSoundAndMusic(SampleBuilder& builder);
// A cube in a group that a behavior's onUpdate slides right and turns while
// it raises the camera, so the picture of the cube moves right and down.
void BuildScriptedMotion(SampleBuilder& builder);
// A ball that a track moves left to right over the scene's time above a
// block that stays, and a
// behavior that holds that time at the start, then moves it to the end and
// turns the background red through the scene's colour object.
void BuildScriptedScene(SampleBuilder& builder);
// A box that turns every frame and changes its paint at a click, and a
// camera that the left and right arrow keys slide sideways.
void BuildInteractive(SampleBuilder& builder);
// A box whose behavior starts and stops streamed music at each click.
void BuildMusicSwitch(SampleBuilder& builder);
// Writes "music.mp3", the music the sound-and-music and music-switch
// samples stream from beside them, unless it is there already.
void WriteSampleMusic(const std::filesystem::path& folder);
