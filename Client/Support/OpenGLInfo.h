#pragma once
// What the machine's OpenGL driver offers, read through a probe of its own:
// a headless context made for the query, made current on the calling thread
// for its duration and destroyed again. A context that was current on the
// thread before is current again afterwards.
#include <cstdint>
#include <string>
#include <string_view>

class OpenGLInfo {
public:
    // Runs the probe and keeps the vendor, version, renderer and extension
    // texts; all stay empty when no context could be made.
    void Query();
    // Forgets the texts.
    void Clear();

    const std::string& GetVendor() const { return vendor_; }
    const std::string& GetVersion() const { return version_; }
    const std::string& GetRenderer() const { return renderer_; }
    // Space-separated names.
    const std::string& GetExtensions() const { return extensions_; }

    // The name is one whole word of the extensions (exact case).
    bool HasExtension(std::string_view name) const;
    // Every name of a space-separated list is there; an empty list is not.
    bool HasExtensions(std::string_view names) const;
    bool IsVendor(std::string_view name) const { return vendor_ == name; }

    // Each runs a probe of its own; 0 when no context could be made.
    static int32_t GetDepthBits();
    static int32_t GetIndexBits();

private:
    std::string vendor_;
    std::string version_;
    std::string renderer_;
    std::string extensions_;
};

// A fresh probe's answer to HasExtensions.
bool CheckOpenGLExtensions(std::string_view names);
// A fresh probe's answer to IsVendor.
bool IsOpenGLVendor(std::string_view name);
