#pragma once
// A presentation file's bytes read through a presentation manager as the
// player reads a file, into a presentation whose script world has the
// world's own classes and says everything to a recording host. The player
// id is the test one, whose sound output is the test sound output.
#include "Core/Presentation/PresentationManager.h"
#include "samples/SilentEnvironment.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/RecordingScriptHost.h"
#include "tests/support/TestSoundOutput.h"

#include <cstdint>
#include <string>
#include <vector>

class CPresentation;

class LoadedScriptedPresentation : private SilentEnvironment {
public:
    explicit LoadedScriptedPresentation(const std::vector<uint8_t>& bytes);
    ~LoadedScriptedPresentation() override;
    LoadedScriptedPresentation(const LoadedScriptedPresentation&) = delete;
    LoadedScriptedPresentation& operator=(const LoadedScriptedPresentation&) = delete;

    // Whether the file was read and its instances built.
    bool IsReady();
    // Plays one frame.
    void Frame();
    // What a scriptlet evaluates to, as ScriptletValue gives it.
    std::string Value(const char16_t* source);

    RecordingScriptHost host;

private:
    IScriptHost* GetScriptHost() override { return &host; }
    std::unique_ptr<IScriptWorld> MakeScriptWorld() override;
    CPresentation& Presentation();

    ScopedTestSoundOutput output_;
    CPresentationManager manager_;
    RecordingRenderContext renderContext_;
    int32_t id_ = 0;
};
