/*
 * Splits a URL reference into its parts, joins parts into text again and resolves one reference
 * against another. TryResolveUrlReference uses all of it: it parses both texts, takes each part
 * from the relative text or the base, cleans the path and composes the result. The has flags
 * travel beside the strings so that a part that is present but empty, as in a text ending in '?',
 * is written out again.
 */
#include "IO/UrlReference.h"

#include <algorithm>

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The first character has to be a letter, so "1a:b" has no scheme and all of it becomes the path.
bool IsSchemeName(std::u16string_view text)
{
    if (text.empty() || !IsAsciiLetter(text[0]))
        return false;
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.';
    });
}

bool TreatsBackslashAsSlash(std::u16string_view scheme)
{
    return EqualsAsciiNoCase(scheme, u"http") || EqualsAsciiNoCase(scheme, u"https")
        || EqualsAsciiNoCase(scheme, u"file") || EqualsAsciiNoCase(scheme, u"rfile");
}

// The base's path up to and including its last '/', then the reference's path.
std::u16string MergePaths(const UrlReference& base, std::u16string_view path)
{
    if (base.hasAuthority && base.path.empty())
        return u"/" + std::u16string(path);
    const size_t slash = base.path.rfind(u'/');
    // Base path /a/b and reference c give /a/c. A base path without a slash is replaced entirely.
    std::u16string merged = slash == std::u16string::npos ? std::u16string() : base.path.substr(0, slash + 1);
    merged += path;
    return merged;
}

} // namespace

// Only the first argument is folded. The second must already be lower case, as an upper-case
// letter in it matches nothing.
bool EqualsAsciiNoCase(std::u16string_view text, std::u16string_view lowerAscii)
{
    if (text.size() != lowerAscii.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != lowerAscii[i])
            return false;
    }
    return true;
}

UrlReference ParseUrlReference(std::u16string_view text)
{
    UrlReference reference;
    // The first delimiter decides: in a/b:c the slash comes before the colon, so the colon belongs
    // to the path.
    const size_t colon = text.find_first_of(u":/?#");
    if (colon != std::u16string_view::npos && text[colon] == u':' && IsSchemeName(text.substr(0, colon))) {
        reference.hasScheme = true;
        reference.scheme = text.substr(0, colon);
        text.remove_prefix(colon + 1);
    }
    if (text.substr(0, 2) == u"//") {
        text.remove_prefix(2);
        // When the authority runs to the end of the text, min turns npos into the text's length.
        const size_t end = std::min(text.find_first_of(u"/?#"), text.size());
        reference.hasAuthority = true;
        reference.authority = text.substr(0, end);
        text.remove_prefix(end);
    }
    // The fragment is cut off before the query is looked for, so a '?' behind the '#' stays in the
    // fragment.
    const size_t hash = text.find(u'#');
    if (hash != std::u16string_view::npos) {
        reference.hasFragment = true;
        reference.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    const size_t question = text.find(u'?');
    if (question != std::u16string_view::npos) {
        reference.hasQuery = true;
        reference.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    reference.path = text;
    return reference;
}

std::u16string ComposeUrlReference(const UrlReference& reference)
{
    std::u16string text;
    if (reference.hasScheme)
        text += reference.scheme + u":";
    if (reference.hasAuthority)
        text += u"//" + reference.authority;
    text += reference.path;
    if (reference.hasQuery)
        text += u"?" + reference.query;
    if (reference.hasFragment)
        text += u"#" + reference.fragment;
    return text;
}

std::u16string RemoveDotSegments(std::u16string_view input)
{
    std::u16string output;
    // Each round shortens the input, so the loop ends. For /a/b/../c, the segments /a and /b move
    // to the output, then /.. leaves /c as input and cuts the output back to /a, which gives /a/c.
    while (!input.empty()) {
        if (input.starts_with(u"../")) {
            input.remove_prefix(3);
        } else if (input.starts_with(u"./")) {
            input.remove_prefix(2);
        } else if (input.starts_with(u"/./")) {
            // Removes two characters, not three: the second slash starts the next segment.
            input.remove_prefix(2);
        } else if (input == u"/.") {
            input = u"/";
        } else if (input.starts_with(u"/../") || input == u"/..") {
            input = input.size() == 3 ? std::u16string_view(u"/") : input.substr(3);
            const size_t slash = output.rfind(u'/');
            // At the root there is no segment to drop, so /../x simply becomes /x.
            output.erase(slash == std::u16string::npos ? 0 : slash);
        } else if (input == u"." || input == u"..") {
            input = {};
        } else {
            // The search starts behind the leading slash; from 0 it would find that slash, move
            // nothing and loop forever.
            const size_t next = input.find(u'/', 1);
            const size_t end = next == std::u16string_view::npos ? input.size() : next;
            output += input.substr(0, end);
            input.remove_prefix(end);
        }
    }
    return output;
}

bool TryResolveUrlReference(std::u16string_view baseText, std::u16string_view relativeText, std::u16string& resolved)
{
    const UrlReference base = ParseUrlReference(baseText);
    const bool hierarchical = base.hasAuthority || base.path.starts_with(u'/');
    if (!base.hasScheme || !hierarchical)
        return false;

    // Backslashes are changed in a copy and only in front of a query or fragment, so an absolute
    // reference can be returned below exactly as it was given.
    std::u16string relativeCopy(relativeText);
    if (TreatsBackslashAsSlash(base.scheme)) {
        const size_t end = std::min(relativeCopy.find_first_of(u"?#"), relativeCopy.size());
        std::replace(relativeCopy.begin(), relativeCopy.begin() + static_cast<std::ptrdiff_t>(end), u'\\', u'/');
    }
    const UrlReference relative = ParseUrlReference(relativeCopy);
    if (relative.hasScheme) {
        resolved = relativeText;
        return true;
    }

    UrlReference target;
    target.hasScheme = true;
    target.scheme = base.scheme;
    // The fragment comes from the relative text alone; one in the base is dropped.
    target.hasFragment = relative.hasFragment;
    target.fragment = relative.fragment;
    if (relative.hasAuthority) {
        target.hasAuthority = true;
        target.authority = relative.authority;
        target.path = RemoveDotSegments(relative.path);
        target.hasQuery = relative.hasQuery;
        target.query = relative.query;
    } else {
        target.hasAuthority = base.hasAuthority;
        target.authority = base.authority;
        if (relative.path.empty()) {
            target.path = base.path;
            target.hasQuery = relative.hasQuery || base.hasQuery;
            target.query = relative.hasQuery ? relative.query : base.query;
        } else {
            target.path = RemoveDotSegments(relative.path.starts_with(u'/') ? relative.path : MergePaths(base, relative.path));
            target.hasQuery = relative.hasQuery;
            target.query = relative.query;
        }
    }
    resolved = ComposeUrlReference(target);
    return true;
}
