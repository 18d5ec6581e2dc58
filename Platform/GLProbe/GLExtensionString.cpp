/*
 * Adds the layer's extension to the driver's list, comparing whole words so that a longer name
 * sharing the same beginning does not count as a match.
 */
#include "Platform/GLProbe/GLExtensionString.h"

namespace {

// A whole word of the blank-separated list, not part of a longer name.
bool ListsExtension(std::string_view list, std::string_view name)
{
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(' ', start);
        if (end == std::string_view::npos)
            end = list.size();
        if (list.substr(start, end - start) == name)
            return true;
        // Steps over the blank. Doubled blanks yield an empty word, which matches no real name.
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string WithLayerExtensions(std::string_view driverExtensions)
{
    std::string list(driverExtensions);
    if (ListsExtension(list, kSwapHintExtension))
        return list;
    if (!list.empty() && list.back() != ' ')
        list += ' ';
    list += kSwapHintExtension;
    return list;
}
