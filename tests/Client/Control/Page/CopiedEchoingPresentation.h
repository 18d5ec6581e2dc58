#pragma once
// The echoing presentation (tests/support/EchoingPresentation.h) for the
// page's tests, which cannot write it themselves without an engine of their
// own: the build writes it once (echoing_presentation_writer) and each test
// copies it.
#include <filesystem>

// Copies the presentation into the folder as echoing.qx; its path.
std::filesystem::path CopyEchoingPresentation(const std::filesystem::path& folder);
