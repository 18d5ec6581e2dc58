#pragma once
// The file URL of a local path: "file://" and the path with every byte but
// letters, digits and / - _ . ~ percent-escaped.
#include <string>

std::string FileUrlFromPath(const std::string& path);
