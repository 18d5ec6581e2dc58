#pragma once
// Scripts may send the browser only to web pages: an http or https URL.
#include "Common/Code/WideString.h"

bool IsNavigableUrl(const WideString& url);
