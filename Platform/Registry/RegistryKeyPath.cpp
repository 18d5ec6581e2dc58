/*
 * Cuts a sub-key path at its backslashes into views of the caller's text, so the names are valid
 * only while that text lives.
 */
#include "Platform/Registry/RegistryKeyPath.h"

#include "Platform/Registry/Registry.h"

std::optional<std::vector<std::string_view>> SplitRegistryKeyPath(const char* subKey)
{
    std::vector<std::string_view> names;
    std::string_view rest = subKey ? std::string_view(subKey) : std::string_view();
    if (!rest.empty() && rest.back() == '\\')
        rest.remove_suffix(1);
    // Null, an empty path and a lone '\' end here: no names, but a valid path.
    if (rest.empty())
        return names;
    for (;;) {
        const size_t separator = rest.find('\\');
        const std::string_view name = rest.substr(0, separator);
        // "A\B\" gives A and B; "A\\B" has an empty second name and is refused.
        if (name.empty() || name.size() > REGISTRY_MAX_KEY_NAME)
            return std::nullopt;
        names.push_back(name);
        if (separator == std::string_view::npos)
            return names;
        rest.remove_prefix(separator + 1);
    }
}
