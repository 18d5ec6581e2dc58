#pragma once
// The control's place in a small HTML page: the first <object> element with
// its width and height and the <param> tags inside it, as a page host hands
// them to the control. Only what a page says of its object is read; the
// rest of the page is skipped. The page is hostile input: its size, the
// number of parameters and every name and value are capped, and a page
// beyond a cap is refused rather than cut.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PageObject {
    std::string classId;
    std::string width;
    std::string height;
    // In page order, names (as written) and values with their character
    // references decoded.
    std::vector<std::pair<std::string, std::string>> params;
};

inline constexpr size_t kMaxPageBytes = size_t{1} << 20;
inline constexpr size_t kMaxPageParams = 256;
inline constexpr size_t kMaxPageNameLength = 256;
inline constexpr size_t kMaxPageValueLength = 64 * 1024;

// The page's first object; none when it has no object, or when the page
// or the object passes a cap (error then says which).
std::optional<PageObject> ReadPageObject(std::string_view page, std::string& error);
