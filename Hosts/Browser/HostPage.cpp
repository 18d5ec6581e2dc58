/*
 * Builds the page that the control is created from: a URL and a list of parameters. MakeHostPage
 * starts from a local HTML file, from a presentation wrapped as SOURCE, or from nothing but the
 * command line's parameters. It then lays the given parameters over that start and checks the
 * result, so the limits and the need for a source apply to the merged list. PageSource makes that
 * last check by picking the presentation out of the parameters.
 */
#include "Hosts/Browser/HostPage.h"

#include "Hosts/Browser/PageObject.h"
#include "Platform/Com/GuidText.h"
#include "Client/Control/ControlParameters.h"
#include "Client/Control/TuvikClientIds.h"
#include "Common/Code/Utf8.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {
bool SameLetters(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter since std::tolower is undefined for negative char values, which UTF-8 bytes can
    // be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool EndsWithLetters(std::string_view text, std::string_view end)
{
    // The size test keeps the subtraction from wrapping below zero for a text shorter than the
    // ending.
    return text.size() >= end.size() && SameLetters(text.substr(text.size() - end.size()), end);
}

bool NamesAPage(std::string_view argument)
{
    return EndsWithLetters(argument, ".html") || EndsWithLetters(argument, ".htm");
}

// The file's bytes, one beyond the page cap at most, so a larger file is
// seen as one without being read whole.
std::optional<std::string> ReadCapped(const std::string& path)
{
    // A pipe or a device would hold the host at its start, before any
    // limit or window could end the wait.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes(kMaxPageBytes + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the stream's fail state, yet gcount still tells how many
    // bytes arrived, and the string is cut to that.
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

bool IsTheControlsClass(std::string_view classId)
{
    constexpr std::string_view kPrefix = "clsid:";
    // A classId shorter than the prefix fails here, so the substr below starts within the text.
    if (!SameLetters(classId.substr(0, std::min(classId.size(), kPrefix.size())), kPrefix))
        return false;
    // The attribute has no braces around its GUID, so they are added for ParseGuidText: "clsid:X"
    // becomes "{X}".
    std::string braced = "{";
    braced += classId.substr(kPrefix.size());
    braced += '}';
    Guid named;
    return ParseGuidText(braced, named) && named == CLSID_TuvikClient2;
}

std::optional<HostPage> ReadLocalPage(const HostOptions& options, std::string& error)
{
    const std::optional<std::string> text = ReadCapped(options.argument);
    if (!text) {
        error = "cannot read the page " + options.argument;
        return std::nullopt;
    }
    std::string why;
    std::optional<PageObject> object = ReadPageObject(*text, why);
    if (!object) {
        // An empty `why` stands for a page that was read without finding an object.
        error = "the page is refused: " + (why.empty() ? std::string("it has no <object>") : why);
        return std::nullopt;
    }
    // An object without a classid is accepted; one that names a class must name the control's.
    if (!object->classId.empty() && !IsTheControlsClass(object->classId)) {
        error = "the page is refused: its object's classid is not the player's control";
        return std::nullopt;
    }
    return HostPage{options.url, std::move(object->params)};
}

void Override(std::vector<std::pair<std::string, std::string>>& params, const std::pair<std::string, std::string>& given)
{
    for (auto& param : params) {
        if (SameLetters(param.first, given.first)) {
            param.second = given.second;
            return;
        }
    }
    params.push_back(given);
}
} // namespace

std::optional<HostPage> MakeHostPage(const HostOptions& options, std::string& error)
{
    std::optional<HostPage> page;
    if (options.argument.empty()) {
        // Parameters alone: a page in the current directory.
        std::string here = ToPresentationUrl(".");
        if (!here.ends_with('/'))
            here += '/';
        page = HostPage{here, {}};
    } else if (NamesAPage(options.argument)) {
        if (HasScheme(options.argument)) {
            error = "a page is read from a local file only";
            return std::nullopt;
        }
        page = ReadLocalPage(options, error);
    } else {
        page = HostPage{options.url, {{"SOURCE", options.url}}};
    }
    if (!page)
        return std::nullopt;
    for (const auto& given : options.params) {
        // Sizes are counted in bytes. The message quotes at most 32 bytes of the name to stay
        // short.
        if (given.first.size() > kMaxPageNameLength || given.second.size() > kMaxPageValueLength) {
            error = "--param " + given.first.substr(0, 32) + " is too long";
            return std::nullopt;
        }
        Override(page->params, given);
    }
    // Counted after the merge, because replacing a value keeps the count while a new name adds
    // one.
    if (page->params.size() > kMaxPageParams) {
        error = "the page is refused: more than " + std::to_string(kMaxPageParams) + " parameters";
        return std::nullopt;
    }
    // Comes after the merge so that a --param can supply the source a page lacks.
    if (!PageSource(*page)) {
        error = "the page names no presentation: its <object> has no SOURCE (or SRC, URL) parameter of 1 to " +
                std::to_string(kMaxSourceUrlLength) + " characters";
        return std::nullopt;
    }
    return page;
}

std::optional<std::string> PageSource(const HostPage& page)
{
    // The control reads its names in this order; the last one present wins.
    constexpr std::string_view kSourceNames[] = {"SRC", "SOURCE", "URL"};
    std::optional<std::string> source;
    for (std::string_view name : kSourceNames)
        for (const auto& [given, value] : page.params) {
            // The control drops a value longer than a URL it takes.
            std::u16string wide;
            // The order of kSourceNames decides, not the order in the page: with URL=b before
            // SOURCE=c, b is chosen. The length is counted in UTF-16 units, and a value that is
            // too long or not valid UTF-8 is passed over, leaving an earlier choice standing.
            if (SameLetters(given, name) && TryUtf8ToUtf16(value, wide) && wide.size() <= kMaxSourceUrlLength)
                source = value;
        }
    // An empty value takes part in the choice, so SOURCE=a with an empty URL gives none.
    if (source && source->empty())
        return std::nullopt;
    return source;
}
