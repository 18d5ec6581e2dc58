// A script's call that waits for the user (a dialog and its answer) does
// not count against the script's run time: however long the user takes, the
// script goes on after the answer.
#include "Core/DOM/DOMManager.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/ScriptEngine/ScriptWatchdog.h"
#include "tests/support/RecordingScriptHost.h"
#include "tests/support/ScriptWorldChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Far past a preempted run on a busy machine, far short of any dialog wait.
constexpr int32_t kUserWaitRunTimeMs = 500;
// The watchdog's clock is coarse: a few milliseconds.
constexpr int64_t kClockGrainNs = 20'000'000;

// A user who answers each dialog only once the run that asked, had the wait
// counted, would be past its bound on the watchdog's own clock.
class SlowUserHost : public RecordingScriptHost {
public:
    void Alert(const WideString& text) override
    {
        TakeLongerThanARun();
        RecordingScriptHost::Alert(text);
    }
    bool Confirm(const WideString& text) override
    {
        TakeLongerThanARun();
        return RecordingScriptHost::Confirm(text);
    }
    void Prompt(const WideString& text, const WideString& defaultText, int32_t capacity, char16_t* buffer) override
    {
        TakeLongerThanARun();
        RecordingScriptHost::Prompt(text, defaultText, capacity, buffer);
    }
    void ReportScriptError(int32_t errorNumber, int32_t reserved, const WideString& message,
                           const WideString& fileName, int32_t reserved2, int32_t line) override
    {
        TakeLongerThanARun();
        RecordingScriptHost::ReportScriptError(errorNumber, reserved, message, fileName, reserved2, line);
    }

private:
    static void TakeLongerThanARun()
    {
        const int64_t until = ScriptWatchdog::NowNs() + int64_t{kUserWaitRunTimeMs} * 1'000'000 + kClockGrainNs;
        while (ScriptWatchdog::NowNs() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TEST(ScriptUserWaitTest, AScriptGoesOnAfterAnAnswerThatTookLongerThanItsRunTime)
{
    struct Case {
        const char* call;
        Lines host;
    };
    const Case cases[] = {
        {"alert('hello');", {"alert: hello", "output: went on"}},
        {"output('' + confirm('sure?'));", {"confirm: sure?", "output: true", "output: went on"}},
        {"output(prompt('name?', 'anon'));", {"prompt: name? [anon] 512", "output: Ada", "output: went on"}},
        {"reportError('shown');", {"script error 0: shown (test.js:0)", "output: went on"}},
        // Two waits in a row, each past the bound by itself.
        {"alert('one'); alert('two');", {"alert: one", "alert: two", "output: went on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        SlowUserHost host;
        host.confirmAnswer = true;
        host.promptAnswer = u"Ada";
        DOMManager world;
        world.CreateScriptWorld(1, nullptr, &host, nullptr, nullptr, nullptr);
        ScriptLimits limits = world.GetScriptEngine()->GetLimits();
        limits.runTimeMs = kUserWaitRunTimeMs;
        world.GetScriptEngine()->SetLimits(limits);
        RunProgram(world, (std::string(c.call) + " output('went on');").c_str());
        EXPECT_EQ(host.Lines(), c.host);
        world.DestroyScriptWorld();
    }
}

// The wait does not lift the bound: the script's own work after it is still
// stopped at the bound.
TEST(ScriptUserWaitTest, AScriptThatRunsAwayAfterAnAnswerIsStillStopped)
{
    SlowUserHost host;
    DOMManager world;
    world.CreateScriptWorld(1, nullptr, &host, nullptr, nullptr, nullptr);
    ScriptLimits limits = world.GetScriptEngine()->GetLimits();
    limits.runTimeMs = kUserWaitRunTimeMs;
    world.GetScriptEngine()->SetLimits(limits);
    RunProgram(world, "alert('hello');\nwhile (true) {}");
    EXPECT_EQ(host.Lines(), (Lines{"alert: hello", "script error 0: script stopped: it ran longer than " +
                                                       std::to_string(kUserWaitRunTimeMs) + " ms (test.js:1)"}));
    world.DestroyScriptWorld();
}

}  // namespace
