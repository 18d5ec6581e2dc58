/*
 * Makes the text start with exactly one line feed: "\r\n\r\nvar a" becomes "\nvar a", and text of
 * nothing but line breaks becomes "\n".
 */
#include "Core/DOM/BehaviorScriptSource.h"

#include <string_view>

NarrowString BehaviorScriptSource(const WideString& text)
{
    const std::u16string_view view = text.View();
    const size_t start = view.find_first_not_of(u"\r\n");
    WideString source(u"\n");
    if (start != std::u16string_view::npos)
        source.Append(view.data() + start, static_cast<int32_t>(view.size() - start));
    return NarrowString(source.GetText());
}
