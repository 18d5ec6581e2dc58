#pragma once
// The generic syntax of URL references: scheme, authority, path, query and
// fragment, and the resolution of a reference against a base.
#include <string>
#include <string_view>

struct UrlReference {
    std::u16string scheme;
    std::u16string authority;
    std::u16string path;
    std::u16string query;
    std::u16string fragment;
    bool hasScheme = false;
    bool hasAuthority = false;
    bool hasQuery = false;
    bool hasFragment = false;
};

// Splits without validating anything beyond the scheme's own characters: a
// text whose part before ':' is no scheme name has no scheme.
UrlReference ParseUrlReference(std::u16string_view text);
std::u16string ComposeUrlReference(const UrlReference& reference);
std::u16string RemoveDotSegments(std::u16string_view path);
bool EqualsAsciiNoCase(std::u16string_view text, std::u16string_view lowerAscii);

// Resolves the relative text against the base, leaving every escape as it
// is. False when the base is no hierarchical URL with a scheme. An absolute
// relative text comes back unchanged. Against http, https, file and rfile
// bases a backslash in the relative path counts as a slash.
bool TryResolveUrlReference(std::u16string_view base, std::u16string_view relative, std::u16string& resolved);
