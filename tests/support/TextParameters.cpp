/*
 * Wraps a map in a lookup that owns it, giving each known name's value as text and nullopt for
 * others.
 */
#include "tests/support/TextParameters.h"

ParameterLookup TextParameters(std::map<std::u16string, std::u16string> values)
{
    return [values = std::move(values)](std::u16string_view name) -> std::optional<ParameterValue> {
        auto found = values.find(std::u16string(name));
        if (found == values.end())
            return std::nullopt;
        return ParameterValue::Text(found->second);
    };
}
