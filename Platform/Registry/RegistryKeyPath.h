#pragma once
// A sub-key path split into its key names ('\' between names; one trailing
// '\' is allowed). Empty names in between, a leading '\' and names longer
// than REGISTRY_MAX_KEY_NAME bytes make the path invalid.
#include <optional>
#include <string_view>
#include <vector>

std::optional<std::vector<std::string_view>> SplitRegistryKeyPath(const char* subKey);
