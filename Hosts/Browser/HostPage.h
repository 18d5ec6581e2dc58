#pragma once
// What the page host hands the control: the page's URL and the parameters
// of its object. They come from a local HTML page's first <object>, or,
// for a presentation given by itself, from a page made around it that names
// it as the SOURCE; parameters of the command line override the page's.
#include "Hosts/Browser/HostOptions.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct HostPage {
    std::string url;
    std::vector<std::pair<std::string, std::string>> params;
};

// None, with the reason in `error`, for a page that cannot be read or is
// refused (too large, too many or too long parameters, another class, no
// presentation named).
std::optional<HostPage> MakeHostPage(const HostOptions& options, std::string& error);

// The presentation the page's parameters name (SRC, SOURCE or URL, the last
// given winning as in the control); none when no name is given, or only an
// empty one or one longer than the control takes.
std::optional<std::string> PageSource(const HostPage& page);
