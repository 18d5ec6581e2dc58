/*
 * Finds out what the GL driver offers and keeps the answer in one process-wide record. Probe runs
 * Test on the extension list, which logs and fills the flags, then stores the flags and the
 * fetched entry points under a once_flag. The accessors read that record without taking part in
 * the call_once, which is why its fields are atomic. A probe needs a context in which
 * GLContext::GetProcAddress can answer, while the accessors need none.
 */
#include "Core/Render2/GLExtensionProbe.h"

#include "Common/Code/QVLog.h"
#include "Platform/GL/GLContext.h"

#include <atomic>
#include <mutex>
#include <string>

namespace {

// The fields are stored one after the other, so a reader on another thread during the first probe
// can see some of them set and others still false or null. The once_flag and the atomics also make
// the record impossible to copy, so it is handed out by reference.
struct ProbeResults {
    std::once_flag kept;
    std::atomic<bool> textureCompression{false};
    std::atomic<bool> textureEnvCombine{false};
    std::atomic<bool> reflectionTexgen{false};
    std::atomic<GLDrawRangeElementsProc> drawRangeElements{nullptr};
    std::atomic<GLTextureUnitProc> clientActiveTexture{nullptr};
    std::atomic<GLTextureUnitProc> activeTexture{nullptr};
    std::atomic<GLAddSwapHintRectProc> addSwapHintRect{nullptr};
    std::atomic<GLCompressedTexImage2DProc> compressedTexImage2D{nullptr};
    // Written once inside the call_once, read after it.
    GLBufferObjectProcs bufferObjectProcs;
    // Publishes bufferObjectProcs, which is not atomic itself: a reader that sees true here also
    // sees the finished pointers.
    std::atomic<bool> bufferObjects{false};
};

ProbeResults& Results()
{
    // A function-local static is constructed on first use, and the language makes that
    // construction thread-safe.
    static ProbeResults results;
    return results;
}

void ReportMissing(const char16_t* message)
{
    std::u16string text(message);
    text += u" not available on this driver.";
    QVLogString(1, text.c_str());
}

template <typename Proc>
Proc Fetch(const char* name)
{
    return reinterpret_cast<Proc>(GLContext::GetProcAddress(name));
}

// Takes the pointer type from the variable, so the signatures in GLBufferObjectProcs are not
// spelled out again. It does not fit the atomic fields, whose deduced type would be the atomic
// itself; Probe names the type for those.
template <typename Proc>
void Fetch(Proc& proc, const char* name)
{
    proc = Fetch<Proc>(name);
}

}  // namespace

GLBufferObjectProcs GLExtensionProbe::FetchBufferObjects()
{
    GLBufferObjectProcs procs;
    Fetch(procs.genBuffers, "glGenBuffersARB");
    Fetch(procs.deleteBuffers, "glDeleteBuffersARB");
    Fetch(procs.bindBuffer, "glBindBufferARB");
    Fetch(procs.bufferData, "glBufferDataARB");
    Fetch(procs.bufferSubData, "glBufferSubDataARB");
    return procs;
}

// An empty name is found at position 0 and so counts as present.
bool GLExtensionProbe::HasExtension(std::string_view extensions, std::string_view name)
{
    return extensions.find(name) != std::string_view::npos;
}

GLCapabilities GLExtensionProbe::Test(std::string_view extensions)
{
    GLCapabilities capabilities;
    // The first three extensions have no flag in GLCapabilities; their absence is only logged.
    if (!HasExtension(extensions, "GL_EXT_draw_range_elements"))
        ReportMissing(u"glDrawRangeElements function not available.");
    if (!HasExtension(extensions, "GL_ARB_multitexture"))
        ReportMissing(u"GL_ARB_multitexture not available.");
    if (!HasExtension(extensions, "GL_WIN_swap_hint"))
        ReportMissing(u"GL_WIN_swap_hint not available.");
    // Compression needs both names: the general mechanism and the S3TC formats.
    if (HasExtension(extensions, "GL_ARB_texture_compression") &&
        HasExtension(extensions, "GL_EXT_texture_compression_s3tc"))
        capabilities.textureCompression = true;
    else
        ReportMissing(u"OpenGL texture compression not available");
    // Either name is enough here, so a list with only the ARB one still sets the flag.
    if (HasExtension(extensions, "GL_EXT_texture_env_combine") ||
        HasExtension(extensions, "GL_ARB_texture_env_combine"))
        capabilities.textureEnvCombine = true;
    else
        ReportMissing(u"OpenGL programmable texture combiner operations not available");
    if (HasExtension(extensions, "GL_NV_texgen_reflection"))
        capabilities.reflectionTexgen = true;
    else
        ReportMissing(u"Reflection texture coordinate generation not available.");
    return capabilities;
}

void GLExtensionProbe::Probe(std::string_view extensions)
{
    // Runs outside the call_once so that each call logs what is missing, even when its flags are
    // then thrown away.
    const GLCapabilities capabilities = Test(extensions);
    ProbeResults& results = Results();
    // A second thread probing at the same time waits here until the first is done. If the lambda
    // throws, the flag stays unset and the next probe tries again.
    std::call_once(results.kept, [&] {
        results.textureCompression = capabilities.textureCompression;
        results.textureEnvCombine = capabilities.textureEnvCombine;
        results.reflectionTexgen = capabilities.reflectionTexgen;
        // These five are looked up whatever the list names; only the buffer-object set waits for
        // its extension.
        results.drawRangeElements = Fetch<GLDrawRangeElementsProc>("glDrawRangeElementsEXT");
        results.clientActiveTexture = Fetch<GLTextureUnitProc>("glClientActiveTextureARB");
        results.activeTexture = Fetch<GLTextureUnitProc>("glActiveTextureARB");
        results.addSwapHintRect = Fetch<GLAddSwapHintRectProc>("glAddSwapHintRectWIN");
        results.compressedTexImage2D = Fetch<GLCompressedTexImage2DProc>("glCompressedTexImage2DARB");
        if (HasExtension(extensions, "GL_ARB_vertex_buffer_object")) {
            results.bufferObjectProcs = FetchBufferObjects();
            // Set after the pointers are written, and true only if all five were found. One
            // missing function makes BufferObjects answer null rather than a partial table.
            results.bufferObjects = results.bufferObjectProcs.Complete();
        }
    });
}

GLCapabilities GLExtensionProbe::Capabilities()
{
    const ProbeResults& results = Results();
    // Three separate loads, not one snapshot; they agree once the first probe has finished.
    return {results.textureCompression.load(), results.textureEnvCombine.load(), results.reflectionTexgen.load()};
}

GLDrawRangeElementsProc GLExtensionProbe::DrawRangeElements() { return Results().drawRangeElements.load(); }
GLTextureUnitProc GLExtensionProbe::ClientActiveTexture() { return Results().clientActiveTexture.load(); }
GLTextureUnitProc GLExtensionProbe::ActiveTexture() { return Results().activeTexture.load(); }
GLAddSwapHintRectProc GLExtensionProbe::AddSwapHintRect() { return Results().addSwapHintRect.load(); }
GLCompressedTexImage2DProc GLExtensionProbe::CompressedTexImage2D() { return Results().compressedTexImage2D.load(); }

const GLBufferObjectProcs* GLExtensionProbe::BufferObjects()
{
    const ProbeResults& results = Results();
    // The pointer leads into the static record, so callers may keep it and must not free it.
    return results.bufferObjects.load() ? &results.bufferObjectProcs : nullptr;
}
