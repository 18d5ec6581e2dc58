// Writes the echoing presentation into the folder given, for the page's
// tests.
#include "Core/Startup/EngineStartup.h"
#include "tests/support/EchoingPresentation.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: echoing_presentation_writer FOLDER\n");
        return 2;
    }
    try {
        StartEngine();
        WriteEchoingPresentation(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "echoing_presentation_writer: %s\n", error.what());
        return 1;
    }
    return 0;
}
