#pragma once
// Chooses the provider for a URL by its scheme, compared case-sensitively:
// "file", "http", "https" or "rfile". Any other scheme raises CIOException.
#include "IO/StreamProvider.h"

#include <memory>

std::unique_ptr<StreamProvider> CreateStreamProvider(const Url& url);
std::unique_ptr<StreamProvider> OpenUrlStream(const Url& url);
