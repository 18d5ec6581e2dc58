#pragma once
// Where updates come from and how they are fetched: the server's base URL,
// the user agent, the trust the version file and the TLS peer are checked
// against, time-outs and an abort hook. The version file must come with a
// valid detached signature ("version.txt.sig" beside it); every download
// file must have its listed size and, when the version file gives one, its
// SHA-256.
#include "Client/Support/ClientPaths.h"
#include "Client/Support/InternetUtils.h"
#include "Client/Support/UpdateItem.h"
#include "Client/Support/UpdateTrust.h"

#include <functional>

inline constexpr const char* kVersionFileName = "version.txt";
inline constexpr const char* kSignatureSuffix = ".sig";

struct UpdateSource {
    NarrowString baseUrl = kBuiltInUpdateBaseUrl;
    NarrowString userAgent;
    UpdateTrust trust = UpdateTrust::BuiltIn();
    std::function<bool()> shouldAbort;
    long connectTimeoutSeconds = 30;
    long stallSeconds = 60;

    DownloadOptions Options() const;
};

// How a fetch of the version file failed: a transfer, the signature that
// is not the trusted key's for these bytes, or bytes that are no version
// file.
enum class VersionFileFetch { Fetched, TransferFailed, BadSignature, Refused };

// Downloads the version file and its signature; the file takes localPath's
// place only when the signature is the trusted key's and the file reads as
// a version file. The failure's reason names the file it is about.
VersionFileFetch FetchVersionFile(const UpdateSource& source, const char* localPath,
                                  DownloadFailure* failure = nullptr);

// Downloads an item's file from the update server to its staging path,
// checked against its size and digest.
HRESULT DownloadUpdateItem(const UpdateSource& source, const UpdateItem& item, IDownloadProgress* progress,
                           DownloadFailure* failure = nullptr);
