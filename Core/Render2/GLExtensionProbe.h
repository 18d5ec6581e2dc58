#pragma once
// What the drawing code may use of the GL driver: three capability flags and
// five extension entry points, shared by every render context of the
// process. Each render context probes when it opens and logs every missing
// extension; the process keeps the results of the first probe (every probe
// sees the same driver), so drawing on one thread never sees the flags
// change under it because another render context opened.
#include "Core/Render2/GLBufferObjects.h"

#include <cstdint>
#include <string_view>

struct GLCapabilities {
    bool textureCompression = false;
    bool textureEnvCombine = false;
    bool reflectionTexgen = false;

    bool operator==(const GLCapabilities&) const = default;
};

using GLDrawRangeElementsProc = void (*)(uint32_t mode, uint32_t start, uint32_t end, int32_t count,
                                         uint32_t type, const void* indices);
using GLTextureUnitProc = void (*)(uint32_t unit);
using GLAddSwapHintRectProc = void (*)(int32_t x, int32_t y, int32_t width, int32_t height);
using GLCompressedTexImage2DProc = void (*)(uint32_t target, int32_t level, uint32_t internalFormat,
                                            int32_t width, int32_t height, int32_t border,
                                            int32_t imageSize, const void* data);

class GLExtensionProbe {
public:
    // The extension counts as present when its name occurs anywhere in the
    // list, also inside a longer name.
    static bool HasExtension(std::string_view extensions, std::string_view name);

    // Tests the list for every extension the drawing code can use, logs one
    // line for each that is missing and answers the flags. Touches no GL.
    static GLCapabilities Test(std::string_view extensions);

    // Test, then fetch the entry points and keep both for the process unless
    // an earlier probe already did.
    static void Probe(std::string_view extensions);

    // The kept results; all false and null before the first probe.
    static GLCapabilities Capabilities();
    static GLDrawRangeElementsProc DrawRangeElements();
    static GLTextureUnitProc ClientActiveTexture();
    static GLTextureUnitProc ActiveTexture();
    static GLAddSwapHintRectProc AddSwapHintRect();
    static GLCompressedTexImage2DProc CompressedTexImage2D();
    // The buffer-object entry points; null when the driver lacks
    // GL_ARB_vertex_buffer_object (meshes are then drawn from client
    // arrays). Its absence is not logged: nothing is lost but speed.
    static const GLBufferObjectProcs* BufferObjects();
    // The buffer-object entry points as the driver answers them now, any
    // of them null when missing.
    static GLBufferObjectProcs FetchBufferObjects();
};
