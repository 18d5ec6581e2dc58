#pragma once
// Which media a presentation may reach. One that came over the network
// reaches only http and https media, so a page can never make the player
// read the viewer's own files; a local presentation reaches any scheme.
#include "IO/Url.h"

bool IsNetworkUrl(const Url& url);
bool IsMediaUrlAllowed(const Url& presentationUrl, const Url& mediaUrl);
