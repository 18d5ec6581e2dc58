/*
 * Reads a version file in profile (INI) form into the version, messages, components and sizes that
 * the update code works from. Load checks the format number, then Parse reads the version, the
 * optional messages, each component named under "Install" from its own section, and last the sizes
 * of the download files those components name. That order matters, since the sizes are found by
 * walking components_. A failure returns at once and keeps what was read so far, so the contents
 * count only after Load has succeeded.
 */
#include "Client/Support/VersionFile.h"

#include "Client/Support/ClientPaths.h"
#include "Client/Support/HexText.h"
#include "Client/Support/PlainName.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Profile/ProfileText.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kKeyListBytes = 4096;
constexpr uint32_t kValueBytes = 260;
constexpr size_t kMaxKeyLength = 259;
constexpr const char* kSystemVariable = "%SYSTEM%";

NarrowString Upper(NarrowString text)
{
    text.MakeUpper();
    return text;
}

bool EndsWithSeparator(const NarrowString& text)
{
    // The text must not be empty, or the index would be -1; the caller tests that first.
    const char last = text[text.GetLength() - 1];
    return last == '/' || last == '\\';
}

NarrowString WithoutTrailingSeparator(NarrowString text)
{
    if (!text.IsEmpty() && EndsWithSeparator(text))
        text = text.Left(text.GetLength() - 1);
    return text;
}

// The destination as a directory path ending with '/' (empty: the client
// directory); none when the text names anything else.
std::optional<NarrowString> ResolveDestination(const NarrowString& written)
{
    NarrowString text = WithoutTrailingSeparator(written);
    const int32_t variableLength = static_cast<int32_t>(std::strlen(kSystemVariable));
    // Tested on the text as written, before ExpandValue could replace the variable. "%SYSTEM%"
    // alone gives the system directory, and "%SYSTEM%sub/" gives "sub/" below it; what follows the
    // variable must be a single plain name.
    if (text.Left(variableLength).Compare(kSystemVariable) == 0) {
        const NarrowString rest = WithoutTrailingSeparator(text.Mid(variableLength));
        if (rest.IsEmpty())
            return NarrowString(GetSystemDirectory());
        if (!IsPlainName(rest.View()))
            return std::nullopt;
        return GetSystemDirectory() + rest + "/";
    }
    VersionFile::ExpandValue(text);
    text = WithoutTrailingSeparator(text);
    // An empty result is a valid answer, distinct from nullopt; UpdateItem turns it into the
    // client directory.
    if (text.IsEmpty())
        return NarrowString();
    const NarrowString folder = GetClientDirectory() + text + "/";
    // The staging folder is the installer's own: its clean-up would take
    // the component away again.
    if (!IsPlainName(text.View()) || ProfileText::EqualNoCase(folder.View(), GetInstallDirectory().View()))
        return std::nullopt;
    return folder;
}

// A download size: decimal digits that fit a signed 32-bit number.
std::optional<int32_t> ParseSize(std::string_view text)
{
    // INT32_MAX, 2147483647, has ten digits, and ten digits cannot overflow the 64-bit sum.
    // 2147483648 therefore gets through the loop and is turned down by the range test after it.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace

HRESULT VersionFile::Load(const char* path)
{
    path_ = path;
    // The default is 1, so a file without FileVersion is taken as format 1; a value of 2 is
    // refused.
    if (GetPrivateProfileInt("Version", "FileVersion", 1, path_.GetText()) != 1)
        return E_FAIL;
    return Parse();
}

HRESULT VersionFile::ReadSection(const char* section, TextMap& values) const
{
    values.Clear();
    std::vector<char> keys(kKeyListBytes);
    // A null key name asks for the names of all keys in the section, each ended by a zero, with
    // one more zero after the last.
    const uint32_t length
        = GetPrivateProfileString(section, nullptr, "", keys.data(), kKeyListBytes, path_.GetText());
    if (length == 0)
        return E_FAIL;
    char value[kValueBytes];
    // For the keys "File" and "Size" at goes 0, 5, 10, where the list ends.
    for (size_t at = 0; at < length && keys[at] != '\0';) {
        const size_t keyLength = std::strlen(keys.data() + at);
        const std::string key(keys.data() + at, std::min(keyLength, kMaxKeyLength));
        // Moves on by the full length even when the key was cut to 259 characters, so the next key
        // starts at its first character.
        at += keyLength + 1;
        // Values are looked up by name, so asking again for a repeated key would bring nothing
        // new.
        if (values.Find(key))
            continue;
        // The buffer holds 259 characters and the terminating zero; a longer value is cut.
        GetPrivateProfileString(section, key.c_str(), "", value, kValueBytes, path_.GetText());
        values.Set(key, NarrowString(value));
    }
    // A section without keys is treated like a missing one.
    return values.IsEmpty() ? E_FAIL : S_OK;
}

void VersionFile::ExpandValue(NarrowString& text)
{
    const int32_t first = text.Find('%');
    const int32_t second = first < 0 ? -1 : text.Find('%', first + 1);
    // Only the first pair of percent signs is replaced. An unknown name vanishes: "%FOO%x" becomes
    // "x". A single percent sign stays, which is how "%s" in the final text reaches FinalMessage.
    if (second > first) {
        const NarrowString name = text.Mid(first + 1, second - first - 1);
        const NarrowString replacement = name.Compare("SYSTEM") == 0 ? NarrowString(GetSystemDirectory()) : NarrowString();
        text = text.Left(first) + replacement + text.Mid(second + 1);
    }
    NarrowString expanded;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        // At the last character i + 1 equals the length, so this relies on the terminating zero
        // being readable there.
        if (text[i] == '\\' && text[i + 1] == 'n') {
            expanded += "\r\n";
            ++i;
        } else {
            expanded += text[i];
        }
    }
    text = expanded;
}

HRESULT VersionFile::Parse()
{
    // Everything is emptied first, so that loading a second file into the same object does not mix
    // the two.
    finalText_.Empty();
    textMessages_.Clear();
    fileMessages_.Clear();
    components_.Clear();
    downloadSizes_.Clear();

    char version[kValueBytes];
    GetPrivateProfileString("Version", "InstallVersion", "", version, kValueBytes, path_.GetText());
    installVersion_.Parse(version);
    if (version[0] == '\0')
        return E_FAIL;

    TextMap section;
    // Both message sections are optional. The map section is reused for each one, as ReadSection
    // clears it before reading.
    if (SUCCEEDED(ReadSection("TextMessages", section))) {
        for (const auto& [key, written] : section) {
            NarrowString text = written;
            ExpandValue(text);
            // Keys are stored in upper case, so a lookup must use upper case too. FINAL is kept
            // apart because FinalMessage puts the version into it.
            const NarrowString upper = Upper(NarrowString(key.c_str()));
            if (upper.Compare("FINAL") == 0)
                finalText_ = text;
            else
                textMessages_.Set(upper.View(), text);
        }
    }
    if (SUCCEEDED(ReadSection("FileMessages", section))) {
        for (const auto& [key, text] : section)
            fileMessages_.Set(key, text);
    }

    if (FAILED(ReadSection("Install", section)))
        return E_FAIL;
    for (const auto& [key, value] : section) {
        NarrowString name(key.c_str());
        NarrowString sectionName = value;
        ExpandValue(name);
        ExpandValue(sectionName);
        // A line "a.so=Part" makes a component a.so described by the section "Part". One bad
        // component fails the whole file, so an install is never planned from half a list.
        if (!ReadComponent(name, sectionName))
            return E_FAIL;
    }
    return ReadDownloadSizes() ? S_OK : E_FAIL;
}

bool VersionFile::ReadComponent(const NarrowString& name, const NarrowString& sectionName)
{
    // UpdateItem appends this name to the destination and staging directories, so it must not
    // carry a path of its own.
    if (!IsPlainName(name.View()))
        return false;
    TextMap values;
    if (FAILED(ReadSection(sectionName.GetText(), values)))
        return false;
    FileRecord record;
    std::optional<Sha256Digest> digest;
    for (const auto& [key, written] : values) {
        const NarrowString upper = Upper(NarrowString(key.c_str()));
        NarrowString value = written;
        // Handled before the general ExpandValue, because ResolveDestination has to see the
        // variable as written and does its own expansion.
        if (upper.Compare("DESTDIR") == 0) {
            const std::optional<NarrowString> destination = ResolveDestination(value);
            if (!destination)
                return false;
            record.destinationDirectory = *destination;
            continue;
        }
        ExpandValue(value);
        if (upper.Compare("FILE") == 0) {
            record.downloadFile = value;
        } else if (upper.Compare("FILEVERSION") == 0) {
            record.version.Parse(value.GetText());
        } else if (upper.Compare("REGISTERSERVER") == 0) {
            // Only "yes" switches this on; any other text, such as "1", leaves it off.
            record.registerServer = value.Compare("yes") == 0;
        } else if (upper.Compare("REQUIRED") == 0) {
            record.required = value.Compare("yes") == 0;
        } else if (upper.Compare("SHA256") == 0) {
            // Kept in an optional beside the record, so that a missing digest can be told from one
            // that was given.
            digest = ParseHexArray<std::tuple_size_v<Sha256Digest>>(value.View());
            if (!digest)
                return false;
        }
    }
    // The signature binds the download files through their digests: a
    // component without one could arrive in any file.
    if (!IsPlainName(record.downloadFile.View()) || !digest)
        return false;
    record.sha256 = *digest;
    components_.Set(name.View(), record);
    return true;
}

bool VersionFile::ReadDownloadSizes()
{
    // UpdateList::Build makes one download item per file with the digest of the first component
    // that needs it, so a disagreement has to be caught here.
    for (const auto& [name, record] : components_) {
        // Components sharing a download file must agree on its digest.
        for (const auto& [otherName, other] : components_)
            if (other.downloadFile.Compare(record.downloadFile.GetText()) == 0 && other.sha256 != record.sha256)
                return false;
        if (downloadSizes_.Find(record.downloadFile.View()))
            continue;
        TextMap values;
        // The section named after the download file must exist, but its SIZE key may be absent;
        // the size is then 0.
        if (FAILED(ReadSection(record.downloadFile.GetText(), values)))
            return false;
        int32_t size = 0;
        for (const auto& [key, written] : values) {
            if (Upper(NarrowString(key.c_str())).Compare("SIZE") != 0)
                continue;
            NarrowString value = written;
            ExpandValue(value);
            const std::optional<int32_t> parsed = ParseSize(value.View());
            if (!parsed)
                return false;
            size = *parsed;
        }
        downloadSizes_.Set(record.downloadFile.View(), size);
    }
    return true;
}

NarrowString FinalMessage(const VersionFile& file)
{
    const NarrowString& text = file.GetFinalText();
    const int32_t placeholder = text.Find("%s");
    if (placeholder < 0)
        return text;
    // "Version %s is ready" gets the version in place of the two characters "%s". Only the first
    // placeholder is filled, and the text is joined, not used as a printf format, so other percent
    // signs in it do no harm.
    return text.Left(placeholder) + file.GetInstallVersion().ToString() + text.Mid(placeholder + 2);
}
