#pragma once
// The builders of the sample presentations, one file each.
class SampleBuilder;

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
// A box with an embedded looping tone and looping music streamed from
// "music.mp3" next to the presentation.
void BuildSoundAndMusic(SampleBuilder& builder);
// A cube in a group that a behavior's onUpdate slides right and turns while
// it raises the camera, so the picture of the cube moves right and down.
void BuildScriptedMotion(SampleBuilder& builder);
