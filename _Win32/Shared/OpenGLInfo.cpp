/*
 * Reads the vendor, version, renderer and extension strings of OpenGL through a short-lived
 * headless context and keeps copies of them. Query has to run before the extension tests, which
 * search only the saved text, while the two bit-count getters open a probe of their own on each
 * call. If no context opens, the strings stay empty and the integers are 0.
 */
#include "_Win32/Shared/OpenGLInfo.h"

#include "Platform/GL/GLContext.h"

#include <GL/gl.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int32_t kProbeSize = 1;

// Opens a headless context, runs the read on it and restores whatever was
// current on this thread before. False when no context could be made.
bool WithProbeContext(const std::function<void(GLContext&)>& read)
{
    // Noted before the probe opens, and made current again only after the inner scope has
    // destroyed the probe. Null means there is nothing to restore.
    GLContext* const previous = GLContext::CurrentOnThisThread();
    bool opened = false;
    {
        GLContext probe(GLTarget::Headless(kProbeSize, kProbeSize));
        opened = probe.Open();
        if (opened)
            read(probe);
    }
    if (previous)
        previous->MakeCurrent();
    return opened;
}

std::string GLText(GLenum name)
{
    // glGetString returns null on an error, and a std::string must not be built from null.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

int32_t ProbeInteger(GLenum name)
{
    GLint value = 0;
    WithProbeContext([&](GLContext&) { glGetIntegerv(name, &value); });
    return value;
}

// Calls found for each word of a space-separated list, in order.
template <typename Found>
void ForEachWord(std::string_view words, Found found)
{
    size_t at = 0;
    while (at < words.size()) {
        if (words[at] == ' ') {
            ++at;
            continue;
        }
        // The last word has no space after it, so find gives npos and min cuts it at the end: in
        // "a bc" the second word runs from 2 to 4.
        const size_t end = std::min(words.find(' ', at), words.size());
        if (!found(words.substr(at, end - at)))
            return;
        at = end;
    }
}

}  // namespace

void OpenGLInfo::Query()
{
    Clear();
    WithProbeContext([this](GLContext& probe) {
        vendor_ = GLText(GL_VENDOR);
        version_ = GLText(GL_VERSION);
        renderer_ = GLText(GL_RENDERER);
        // The extension list as the system sees it: the layer's own included.
        extensions_ = probe.ExtensionString();
    });
}

void OpenGLInfo::Clear()
{
    vendor_.clear();
    version_.clear();
    renderer_.clear();
    extensions_.clear();
}

bool OpenGLInfo::HasExtension(std::string_view name) const
{
    bool present = false;
    ForEachWord(extensions_, [&](std::string_view word) {
        // Whole words are compared, so GL_EXT_texture is not found inside GL_EXT_texture3D.
        present = word == name;
        return !present;
    });
    return present && !name.empty();
}

bool OpenGLInfo::HasExtensions(std::string_view names) const
{
    // Without this flag a list that is empty or only spaces would count as fully present.
    bool any = false;
    bool all = true;
    ForEachWord(names, [&](std::string_view name) {
        any = true;
        all = HasExtension(name);
        return all;
    });
    return any && all;
}

int32_t OpenGLInfo::GetDepthBits()
{
    return ProbeInteger(GL_DEPTH_BITS);
}

int32_t OpenGLInfo::GetIndexBits()
{
    return ProbeInteger(GL_INDEX_BITS);
}

bool CheckOpenGLExtensions(std::string_view names)
{
    OpenGLInfo info;
    info.Query();
    return info.HasExtensions(names);
}

bool IsOpenGLVendor(std::string_view name)
{
    OpenGLInfo info;
    info.Query();
    return info.IsVendor(name);
}
