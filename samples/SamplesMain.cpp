// tuvik-samples <output folder>: writes every sample presentation there.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "Core/Startup/EngineStartup.h"
#include "samples/SampleCatalog.h"
#include "samples/SampleWriter.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argc > 0 ? argv[0] : "tuvik-samples");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "tuvik-samples: cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    StartEngine();
    SampleWriter writer;
    for (const SampleEntry& entry : SampleCatalog()) {
        try {
            const std::filesystem::path written = writer.Write(entry, folder);
            std::printf("%s\n", written.string().c_str());
        } catch (const CQVExceptionClass& failure) {
            std::fprintf(stderr, "tuvik-samples: %s failed: 0x%08X at %s:%d\n", entry.fileName,
                         static_cast<unsigned>(failure.GetCode()), Utf16ToUtf8Lossy(failure.GetFile().View()).c_str(),
                         static_cast<int>(failure.GetLine()));
            return 1;
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "tuvik-samples: %s failed: %s\n", entry.fileName, failure.what());
            return 1;
        }
    }
    return 0;
}
