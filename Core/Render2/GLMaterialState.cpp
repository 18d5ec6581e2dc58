/*
 * Translates material records into fixed-function GL state. ApplyChanged skips the work when the
 * last material was untextured and would give the same state; otherwise it calls Apply, which
 * resets the texture units and colours, sets up the texture layers, then sets culling, depth
 * writes, blending, colours and fill mode. The comparison in SameUntexturedState has to match what
 * Apply reads. Texture setup switches to the GL_TEXTURE matrix and returns to GL_MODELVIEW, which
 * item drawing relies on.
 */
#include "Core/Render2/GLMaterialState.h"

#include "Core/Render2/GLMatrix.h"
#include "Core/Render2/TextureManager.h"
#include "Core/RenderInterface/RenderRecords.h"
#include "Core/RenderInterface/TextureSource.h"
#include "Core/Utility/EulerRotation.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// A specular power is a percent of GL's largest shininess; GL refuses a
// shininess outside 0 to 128 and keeps the last one.
constexpr float kShininessPerPercent = 1.28f;
constexpr float kMaxShininess = 128.0f;
constexpr GLenum kMirroredRepeat = 0x8370;

// Both kBlendNone and a value outside the enum end at the caller's fallback.
GLenum GLBlendFactor(BlendFactor factor, GLenum none)
{
    switch (factor) {
    case kBlendZero:
        return GL_ZERO;
    case kBlendOne:
        return GL_ONE;
    case kBlendSourceColor:
        return GL_SRC_COLOR;
    case kBlendInverseSourceColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSourceAlpha:
        return GL_SRC_ALPHA;
    case kBlendInverseSourceAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestinationColor:
        return GL_DST_COLOR;
    case kBlendInverseDestinationColor:
        return GL_ONE_MINUS_DST_COLOR;
    case kBlendNone:
        break;
    }
    return none;
}

void SetMaterial(GLenum parameter, float r, float g, float b, float a)
{
    const GLfloat values[] = {r, g, b, a};
    glMaterialfv(GL_FRONT_AND_BACK, parameter, values);
}

void SetMaterial(GLenum parameter, const Color& color)
{
    SetMaterial(parameter, color.GetR(), color.GetG(), color.GetB(), color.GetA());
}

GLint WrapMode(int32_t tiling)
{
    if (tiling == 0)
        return GL_REPEAT;
    if (tiling == 1)
        return static_cast<GLint>(kMirroredRepeat);
    // Any tiling value other than 0 and 1 stretches the edge texels.
    return GL_CLAMP_TO_EDGE;
}

// Describes how one unit mixes its texture with the result of the unit before. The default is
// texture times previous colour; each mode changes only what differs from that, and unknown modes
// keep the default.
void SetCombine(int32_t materialMode)
{
    GLint combine = GL_MODULATE;
    GLint source0 = GL_TEXTURE;
    GLint source1 = GL_PREVIOUS_EXT;
    GLfloat scale = 1.0f;
    switch (materialMode) {
    // The previous colour passes through unchanged, so the texture contributes only its alpha.
    case 1:
        combine = GL_REPLACE;
        source0 = GL_PREVIOUS_EXT;
        break;
    case 2:
        combine = GL_ADD;
        break;
    case 3:
    case 6:
        // Signed addition subtracts 0.5 from the sum: a texel of 0.5 changes nothing, one of 0.7
        // adds 0.2.
        combine = GL_ADD_SIGNED_EXT;
        break;
    case 4:
        // With the product doubled, a texel of 0.5 leaves the colour as it was and brighter ones
        // lighten it. Mode 4 does the same with 0.25 as the neutral texel only if scaled by four,
        // as mode 5 is.
        scale = 2.0f;
        break;
    case 5:
        scale = 4.0f;
        break;
    case 9:
        // Subtracts the texel from the primary colour, not from the result of the unit before.
        combine = GL_SUBTRACT;
        source0 = GL_PRIMARY_COLOR_EXT;
        source1 = GL_TEXTURE;
        break;
    default:
        break;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, combine);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, source0);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, source1);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, scale);
    // Alpha is multiplied in every mode, so a texture's transparency carries through whichever
    // colour mode is chosen.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_EXT, GL_PREVIOUS_EXT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_EXT, GL_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
}

void SetTexGen(int32_t mappingMode, bool reflectionTexgen)
{
    float scale = 0.0f;
    GLint mode = 0;
    switch (mappingMode) {
    case 1:
        scale = 0.001255f;
        mode = GL_EYE_LINEAR;
        break;
    case 2:
        if (!reflectionTexgen)
            return;
        scale = 0.52f;
        mode = GL_NORMAL_MAP_NV;
        break;
    case 3:
        // Reflection mapping falls back to sphere mapping, which is core GL, when the driver lacks
        // the extension.
        scale = 0.5f;
        mode = reflectionTexgen ? GL_REFLECTION_MAP_NV : GL_SPHERE_MAP;
        break;
    default:
        // Units keep their generation state between materials, so a layer with its own coordinates
        // must switch it off.
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        return;
    }
    // Scales s and t, then adds 0.5, to bring generated values into texture range. With a scale of
    // 0.5, a reflection component of -1 lands on 0 and one of 1 lands on 1.
    GLfloat matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    matrix[0] = matrix[5] = scale;
    matrix[10] = 0.0f;
    matrix[12] = matrix[13] = 0.5f;
    glMatrixMode(GL_TEXTURE);
    // Multiplied onto the layer transform already loaded, so generated coordinates pass through
    // this matrix first and the layer's transform second.
    glMultMatrixf(matrix);
    glMatrixMode(GL_MODELVIEW);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

// The GL state Apply makes of two untextured materials is the same.
bool SameUntexturedState(const MaterialRecord& a, const MaterialRecord& b)
{
    if (!a.textureLayers.empty() || !b.textureLayers.empty())
        return false;
    // Specular values count only when enabled, since Apply otherwise leaves specular black. Two
    // materials with it off and powers 10 and 90 are the same.
    if (a.specularEnable != b.specularEnable ||
        (a.specularEnable && (!(a.specular == b.specular) || a.specularPower != b.specularPower)))
        return false;
    // A field that Apply starts to use for untextured materials must be compared here too, or
    // ApplyChanged would skip a change that matters.
    return a.culling == b.culling && a.zBufferWrite == b.zBufferWrite && a.blendSource == b.blendSource &&
           a.blendDestination == b.blendDestination &&
           a.fillMode == b.fillMode && a.opacity == b.opacity && a.diffuse == b.diffuse && a.ambient == b.ambient &&
           a.emissivePower == b.emissivePower;
}

}  // namespace

void GLMaterialState::ApplyChanged(const MaterialRecord& material, uint8_t transparent)
{
    // The item's transparency is compared as well, because it decides depth writes and blending
    // for the same material.
    if (hasLast_ && lastTransparent_ == transparent && SameUntexturedState(material, last_))
        return;
    // Cleared before Apply, so an exception halfway leaves no record claiming that the state is
    // complete. It also stays cleared after a textured material.
    hasLast_ = false;
    Apply(material, transparent);
    // Textured materials are applied every time: their textures may stream.
    if (material.textureLayers.empty()) {
        last_ = material;
        lastTransparent_ = transparent;
        hasLast_ = true;
    }
}

// Source and destination fall back separately: kBlendOne with kBlendNone gives GL_ONE and
// GL_ONE_MINUS_SRC_ALPHA.
void GLMaterialState::BlendFactors(const MaterialRecord& material, uint32_t* source, uint32_t* destination)
{
    // A mode without factors blends as the default mode, by its opacity.
    *source = GLBlendFactor(material.blendSource, GL_SRC_ALPHA);
    *destination = GLBlendFactor(material.blendDestination, GL_ONE_MINUS_SRC_ALPHA);
}

void GLMaterialState::ResetUnits()
{
    // GL keeps separate selectors for server and client state: the first governs GL_TEXTURE_2D,
    // the second the coordinate array. Both have to move together.
    for (int32_t unit = 0; unit < maxTextureUnits_; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }
}

void GLMaterialState::Apply(const MaterialRecord& material, uint8_t transparent)
{
    ResetUnits();
    glDisable(GL_BLEND);
    SetMaterial(GL_DIFFUSE, 0, 0, 0, 1);
    SetMaterial(GL_SPECULAR, 0, 0, 0, 1);
    SetMaterial(GL_AMBIENT, 0, 0, 0, 1);
    SetMaterial(GL_EMISSION, 0, 0, 0, 1);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT_AND_BACK);

    int32_t unit = 0;
    for (const TextureLayerRecord& layer : material.textureLayers) {
        // Layers beyond the driver's units are dropped; the first ones win.
        if (unit >= maxTextureUnits_)
            break;
        ApplyTextureLayer(unit++, layer);
    }

    // Mode 1 shows counterclockwise faces, mode 2 clockwise ones, and any other value both sides.
    switch (material.culling) {
    case 1:
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        break;
    case 2:
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }

    const bool isTransparent = transparent != 0;
    bool depthWrites = false;
    bool blend = isTransparent;
    // Modes 0 and 1 always blend, and only 1 writes depth. Mode 2 depends on the item: an opaque
    // one writes depth without blending, a transparent one blends without writing depth, so it
    // does not hide what is drawn behind it later. Other values never write depth and blend only
    // transparent items.
    switch (material.zBufferWrite) {
    case 0:
        blend = true;
        break;
    case 1:
        depthWrites = true;
        blend = true;
        break;
    case 2:
        depthWrites = !isTransparent;
        break;
    default:
        break;
    }
    glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
    if (blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);

    const float opacity = material.opacity;
    uint32_t source = 0;
    uint32_t destination = 0;
    BlendFactors(material, &source, &destination);
    glBlendFunc(source, destination);
    const Color diffuse = material.diffuse;
    // With lighting on, GL takes a vertex's alpha from the diffuse material, so opacity goes there
    // and not into the diffuse colour's own alpha.
    SetMaterial(GL_DIFFUSE, diffuse.GetR(), diffuse.GetG(), diffuse.GetB(), opacity);
    SetMaterial(GL_AMBIENT, material.ambient);
    // Emissive power is a percentage of the diffuse colour: 50 makes the surface glow with half of
    // it.
    const float emissive = material.emissivePower * 0.01f;
    SetMaterial(GL_EMISSION, diffuse.GetR() * emissive, diffuse.GetG() * emissive, diffuse.GetB() * emissive,
                opacity * emissive);
    if (material.specularEnable) {
        SetMaterial(GL_SPECULAR, material.specular);
        // A power of 50 gives 64; 150 would give 192 and is held at 128.
        const float shininess = material.specularPower * kShininessPerPercent;
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(shininess, 0.0f, kMaxShininess));
    }

    switch (material.fillMode) {
    case 1:
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        break;
    case 2:
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        break;
    default:
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    }
}

// Both selectors are set first because the calls below act on the current unit. The texture matrix
// is loaded afresh, since the multiplications that follow would otherwise pile up on the last
// material's.
void GLMaterialState::ApplyTextureLayer(int32_t unit, const TextureLayerRecord& layer)
{
    glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    Matrix4x4 transform;
    transform.At(3, 0) = layer.positionU;
    transform.At(3, 1) = layer.positionV + 1.0f;
    // Layer rotation is in degrees and EulerRotation gets radians: 90 becomes about 1.5708.
    // Position, rotation, scale and pivot do not commute, so the order of these calls is part of
    // the result.
    transform.Rotate(EulerRotation(0.0f, 0.0f, layer.rotation * kDegreesToRadians));
    transform.Scale(Vector3(layer.scaleU, layer.scaleV, 0.0f));
    transform.Translate(Vector3(layer.pivotU, layer.pivotV, 0.0f));
    const auto converted = ToGLMatrix(transform);
    glMatrixMode(GL_TEXTURE);
    glMultMatrixf(converted.data());
    glMatrixMode(GL_MODELVIEW);

    if (capabilities_.textureEnvCombine)
        SetCombine(layer.materialMode);
    // Has to follow the layer transform, because it multiplies its own matrix onto it.
    SetTexGen(layer.mappingMode, capabilities_.reflectionTexgen);

    if (TextureSource* source = layer.texture) {
        // The modified flag is read for the acquire and cleared only afterwards, so an exception
        // in between leaves it set for the next attempt.
        textures_.AcquireTexture(*source, source->IsModified());
        source->SetModified(false);
        textures_.BindTexture(source->GetTexture());
    }
    // Wrap modes belong to the bound texture object, not to the unit, so they are set after the
    // bind, and again for each layer because layers can share a texture with different tiling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(layer.tilingModeHorz));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(layer.tilingModeVert));
}
