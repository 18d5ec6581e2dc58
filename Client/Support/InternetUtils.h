#pragma once
// What the control and the installer need of the internet: whether the
// machine is connected, the user agent, and the download of one URL into
// one file. A download is all or nothing: it goes to a temporary file
// beside the target, which takes the target's place only when the transfer
// ended cleanly (a 2xx status, the whole body) and the bytes passed every
// check asked for; otherwise the target is left as it was.
#include "Common/Code/HResult.h"
#include "Common/Code/NarrowString.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

inline constexpr HRESULT kErrorInternetSession = MakeHResult(0x80045461u);
inline constexpr HRESULT kErrorInternetOpenUrl = MakeHResult(0x80045462u);
inline constexpr HRESULT kErrorInternetCreateFile = MakeHResult(0x80045463u);
inline constexpr HRESULT kErrorInternetWrite = MakeHResult(0x80045464u);

// Told the size of every piece written.
class IDownloadProgress {
public:
    virtual void StepProgress(int32_t bytes) = 0;

protected:
    ~IDownloadProgress() = default;
};

using Sha256Digest = std::array<uint8_t, 32>;

struct DownloadOptions {
    // The exact size the body must have; -1 for any.
    int64_t expectedSize = -1;
    // A body growing past this is refused.
    int64_t maxBytes = int64_t(1) << 31;
    std::optional<Sha256Digest> sha256;
    // The last word on the complete file (its temporary path) before it
    // takes the target's place; must not throw.
    std::function<bool(const std::string& temporaryPath)> accept;
    // Asked while the transfer waits; true ends it as a failure. Must not
    // throw.
    std::function<bool()> shouldAbort;
    long connectTimeoutSeconds = 30;
    // A transfer that moves nothing for this long is given up.
    long stallSeconds = 60;
    // http:// besides https:// and file://.
    bool allowPlainHttp = false;
    // A PEM file of trusted certificates; empty for the system's.
    std::string trustedCertificates;
};

// Which check on the body refused it.
enum class DownloadCheck { None, Size, Sha256 };

// Why a download failed: the module's error code, a line for the log (the
// URL and the reason) and the check that refused the body, if one did.
struct DownloadFailure {
    HRESULT code = S_OK;
    std::string why;
    DownloadCheck check = DownloadCheck::None;
};

// S_OK always; connected when an interface other than loopback is up.
HRESULT IsInternetConnected(bool& connected);

// "name[version]" with the running module's file version ("0.0.0.0" when it
// has none).
void GetUserAgent(const char* productName, NarrowString& agent);

// S_OK, or E_FAIL with the reason in failure (when given).
HRESULT DownloadUrlToFile(const char* userAgent, const char* url, const char* filePath, IDownloadProgress* progress,
                          const DownloadOptions& options = {}, DownloadFailure* failure = nullptr);

// The same into memory; options.maxBytes bounds the body.
HRESULT DownloadUrlToMemory(const char* userAgent, const char* url, std::string& body,
                            const DownloadOptions& options = {}, DownloadFailure* failure = nullptr);

// The SHA-256 of the file's bytes; none when it cannot be read.
std::optional<Sha256Digest> Sha256OfFile(const std::string& path);
