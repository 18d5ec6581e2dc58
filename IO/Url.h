#pragma once
// The IO library's URL value: its text, split at fixed delimiters, with
// combination against a base and the local path of a file URL.
#include "Common/Code/WideString.h"

#include <string>

class Url {
public:
    // Longest text the combination and the local path give (the rest fall back).
    static constexpr int32_t kMaxTextLength = 1023;

    Url() = default;
    explicit Url(const WideString& text) : text_(text) {}
    virtual ~Url() = default;
    Url(const Url&) = default;
    Url& operator=(const Url&) = default;

    WideString ToString() const { return text_; }
    // The text before the first "://"; empty without one. Case is kept.
    WideString GetScheme() const;
    // The text after the first '/' behind "://", up to the first '#'.
    WideString GetPathBeforeAnchor() const;
    // The whole text up to the first '#', scheme and host included.
    WideString GetTextBeforeAnchor() const;
    // The decoded path of a "file" or "rfile" URL on this machine; empty when
    // the URL names none (another host, a relative path, undecodable text).
    WideString GetLocalPath() const;
    // The same, but raising CIOException, with the reason, for a URL that
    // names no local path: a bad escape, another host, ...
    WideString RequireLocalPath() const;

    // The relative text resolved against the base, still escaped; the
    // relative text unchanged when the base is empty or cannot be combined.
    static WideString CombineUrlText(const WideString& base, const WideString& relative);
    static Url Combine(const WideString& base, const WideString& relative);

private:
    // The local path, or empty with the reason in `why`.
    WideString FindLocalPath(std::u16string& why) const;

    WideString text_;
};
