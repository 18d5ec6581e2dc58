/*
 * Keeps the driver's texts from one probe and answers questions about them. Query fills the texts
 * and the extension lookups read only what it stored, so they find nothing before it has run. The
 * depth and index queries and the two free functions probe afresh on each call and change no
 * existing object.
 */
#include "Client/Support/OpenGLInfo.h"

#include "Platform/GLProbe/GLProbe.h"

#include <algorithm>
#include <utility>

namespace {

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
        // The last word has no space after it; find then returns npos, which min cuts back to the
        // length.
        const size_t end = std::min(words.find(' ', at), words.size());
        if (!found(words.substr(at, end - at)))
            return;
        at = end;
    }
}

}  // namespace

void OpenGLInfo::Query()
{
    // Cleared first, so a failed probe does not leave the texts of an earlier one.
    Clear();
    GLProbeAnswers answers;
    if (!ProbeGL(answers))
        return;
    vendor_ = std::move(answers.vendor);
    version_ = std::move(answers.version);
    renderer_ = std::move(answers.renderer);
    extensions_ = std::move(answers.extensions);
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
    // Whole words are compared, so "GL_EXT_texture" is not found in "GL_EXT_texture3D". The walk
    // stops at the first match.
    ForEachWord(extensions_, [&](std::string_view word) {
        present = word == name;
        return !present;
    });
    return present && !name.empty();
}

bool OpenGLInfo::HasExtensions(std::string_view names) const
{
    // Without this flag a list of no words, or of spaces only, would count as satisfied.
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
    GLProbeAnswers answers;
    return ProbeGL(answers) ? answers.depthBits : 0;
}

int32_t OpenGLInfo::GetIndexBits()
{
    GLProbeAnswers answers;
    return ProbeGL(answers) ? answers.indexBits : 0;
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
