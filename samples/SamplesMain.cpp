// tuvik-samples <output folder>: writes every sample presentation there.
#include "Common/Code/CommandLineMistake.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/TuvikException.h"
#include "Common/Code/Utf8.h"
#include "Core/SoundSystem/SoundSystem.h"
#include "Core/Startup/EngineStartup.h"
#include "samples/SampleCatalog.h"
#include "samples/SampleFailure.h"
#include "samples/SampleWriter.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {
constexpr int kExitFailed = 1;
// Handed to TellCommandLineMistake; the messages printed in this file spell the name out
// themselves.
constexpr const char* kProgram = "tuvik-samples";

constexpr const char* kUsage =
    "usage: tuvik-samples OUTPUT-FOLDER\n"
    "       tuvik-samples --help\n"
    "  Writes every sample presentation (and the media files beside them) into OUTPUT-FOLDER,\n"
    "  which is made when it does not exist, and prints the path of each one written.\n"
    "  TUVIK_LOG=stderr or TUVIK_LOG=FILE shows the engine's log.\n";

// One sample written, or the reason it was not in one line.
int WriteSample(SampleWriter& writer, const SampleEntry& entry, const std::filesystem::path& folder)
{
    // The handlers run from specific to general. SampleFailure and filesystem_error both derive
    // from std::exception, so the last handler would take them, and their own wording would be
    // lost, if it came earlier.
    try {
        const std::filesystem::path written = writer.Write(entry, folder);
        std::printf("%s\n", written.string().c_str());
        return 0;
    } catch (const SampleFailure& failure) {
        // There is no colon after "failed" because the text itself begins with "while", as in
        // "failed while writing it: 0x...".
        std::fprintf(stderr, "tuvik-samples: %s failed %s\n", entry.fileName, failure.what());
    } catch (const CQVExceptionClass& failure) {
        // Reached by engine exceptions raised outside the build and the export, such as a path
        // that does not convert to UTF-16.
        std::fprintf(stderr, "tuvik-samples: %s failed: %s\n", entry.fileName, DescribeEngineFailure(failure).c_str());
    } catch (const CIOException& failure) {
        const std::string reason = Utf16ToUtf8Lossy(failure.GetReason().View());
        // An exception without a reason of its own falls back to what(), so the line does not end
        // in nothing.
        std::fprintf(stderr, "tuvik-samples: %s failed: %s\n", entry.fileName,
                     reason.empty() ? failure.what() : reason.c_str());
    } catch (const std::filesystem::filesystem_error& failure) {
        std::fprintf(stderr, "tuvik-samples: %s failed: cannot write %s: %s\n", entry.fileName,
                     failure.path1().string().c_str(), failure.code().message().c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tuvik-samples: %s failed: %s\n", entry.fileName, failure.what());
    }
    return kExitFailed;
}
} // namespace

int main(int argc, char** argv)
{
    // Has to come before the test for a leading dash, which would report --help as an unknown
    // argument.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2)
        return TellCommandLineMistake(kProgram,
                                      argc < 2 ? "no output folder given" : "more than one output folder given");
    // A leading dash is taken for a mistyped option, so a folder named -out has to be given as
    // ./-out.
    if (argv[1][0] == '-')
        return TellCommandLineMistake(kProgram, UnknownArgument(argv[1]));
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    // With the error_code argument a failure is reported below instead of thrown. A folder that
    // already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "tuvik-samples: cannot make %s: %s\n", argv[1], error.message().c_str());
        return kExitFailed;
    }
    CreateQVLog2Interface();
    StartEngine();
    // The musics' lengths are measured on a sound output that plays
    // nowhere, as an authoring tool's would.
    setenv("TUVIK_AUDIO", "null", 1);
    // Made after TUVIK_AUDIO is set, where the final 1 overrides a value from the caller's
    // environment. It is declared before the writer, which keeps a pointer to it, so it is
    // destroyed after the writer.
    SoundSystem measuring;
    SampleWriter writer(&measuring);
    // Stops at the first sample that fails and returns its exit code; the samples written before
    // it stay in the folder.
    for (const SampleEntry& entry : SampleCatalog())
        if (const int failed = WriteSample(writer, entry, folder))
            return failed;
    return 0;
}
