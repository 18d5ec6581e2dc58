/*
 * Fetches the version file with its signature, and single download files, from the base URL of an
 * UpdateSource. FetchVersionFile reads the signature into memory, then downloads the file with an
 * accept hook that judges the temporary copy. The hook leaves its verdict in a local variable,
 * from which the result and the failure text are chosen. DownloadUpdateItem instead holds the
 * bytes to the size and digest that the item took from the version file.
 */
#include "Client/Support/UpdateSource.h"

#include "Client/Support/ClientPaths.h"
#include "Client/Support/VersionFile.h"

#include "Platform/Profile/ProfileFile.h"

#include <string>

namespace {

// A version file is a few kilobytes; anything much larger is not one.
constexpr int64_t kMaxVersionFileBytes = 1 << 20;
constexpr int64_t kMaxSignatureBytes = 1024;

NarrowString UrlOf(const UpdateSource& source, const char* fileName)
{
    return GetUpdateUrl(source.baseUrl.GetText(), fileName);
}

} // namespace

DownloadOptions UpdateSource::Options() const
{
    DownloadOptions options;
    options.shouldAbort = shouldAbort;
    options.connectTimeoutSeconds = connectTimeoutSeconds;
    options.stallSeconds = stallSeconds;
    options.trustedCertificates = trust.GetTrustedCertificates();
    return options;
}

VersionFileFetch FetchVersionFile(const UpdateSource& source, const char* localPath, DownloadFailure* failure)
{
    DownloadOptions options = source.Options();
    options.maxBytes = kMaxSignatureBytes;
    std::string signature;
    const std::string signatureName = std::string(kVersionFileName) + kSignatureSuffix;
    // The signature comes first because the accept hook needs it as soon as the version file has
    // arrived.
    if (FAILED(DownloadUrlToMemory(source.userAgent.GetText(), UrlOf(source, signatureName.c_str()).GetText(),
                                   signature, options, failure)))
        return VersionFileFetch::TransferFailed;

    VersionFileFetch refusal = VersionFileFetch::Fetched;
    // The same options serve both transfers, so the small signature limit must be replaced before
    // the larger file is fetched.
    options.maxBytes = kMaxVersionFileBytes;
    // Runs inside DownloadUrlToFile and captures by reference, so signature and refusal must stay
    // alive until that call returns.
    options.accept = [&](const std::string& temporaryPath) {
        const std::optional<std::string> bytes = ReadProfileFile(temporaryPath);
        VersionFile file;
        // The signature is checked over the raw bytes before Load parses them, so a file that
        // fails it is never parsed.
        if (!bytes || !source.trust.Verifies(*bytes, signature))
            refusal = VersionFileFetch::BadSignature;
        else if (FAILED(file.Load(temporaryPath.c_str())))
            refusal = VersionFileFetch::Refused;
        return refusal == VersionFileFetch::Fetched;
    };
    const NarrowString url = UrlOf(source, kVersionFileName);
    if (SUCCEEDED(DownloadUrlToFile(source.userAgent.GetText(), url.GetText(), localPath, nullptr, options, failure)))
        return VersionFileFetch::Fetched;
    // Without a key no signature passes: the cause is the build, not the server.
    if (failure && refusal == VersionFileFetch::BadSignature && !source.trust.HasKey())
        failure->why = std::string(UrlOf(source, signatureName.c_str()).GetText()) +
                       " cannot be checked: this build trusts no update key (it was configured without "
                       "TUVIK_UPDATE_PUBLIC_KEY)";
    else if (failure && refusal == VersionFileFetch::BadSignature)
        failure->why = std::string(UrlOf(source, signatureName.c_str()).GetText())
                       + " does not match the version file or the trusted key";
    else if (failure && refusal == VersionFileFetch::Refused)
        failure->why = std::string(url.GetText()) + ": not a version file";
    // If refusal still says Fetched, the hook turned nothing down and the download itself failed;
    // failure is then left as the download call set it.
    return refusal == VersionFileFetch::Fetched ? VersionFileFetch::TransferFailed : refusal;
}

HRESULT DownloadUpdateItem(const UpdateSource& source, const UpdateItem& item, IDownloadProgress* progress,
                           DownloadFailure* failure)
{
    DownloadOptions options = source.Options();
    // Both values come from the version file by way of UpdateList::Build; an item without a digest
    // passes an empty optional.
    options.expectedSize = item.GetSize();
    options.sha256 = item.GetSha256();
    return DownloadUrlToFile(source.userAgent.GetText(), UrlOf(source, item.GetName().GetText()).GetText(),
                             item.GetStagingPath().GetText(), progress, options, failure);
}
