// An interrupt or a termination ends a busy run of the page host, as a
// close of its window does, also when it was started with them ignored (as
// a shell starts a job in the background).
#include "Core/Component/Behavior.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleCatalog.h"
#include "samples/SampleWriter.h"
#include "tests/support/PipedChildProcess.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Every frame's handler keeps the control thread busy for most of the
// scripts' run time.
void BuildBusyScript(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Busy", 64, 48, Color(0.0f, 0.0f, 0.0f, 1.0f));
    builder.Stage(builder.NewBehavior(u"Busy", u"function onUpdate(e) {\n"
                                               u"  var start = Date.now();\n"
                                               u"  while (Date.now() - start < 1500) {}\n"
                                               u"  output('busy');\n"
                                               u"}\n"));
}

TEST(HostSignalsTest, AnInterruptOrATerminationEndsABusyRunThatIgnoredThem)
{
    ScopedTuvikRoot root;
    TempDirectory directory;
    SampleEntry busy;
    busy.fileName = "busy.qx";
    busy.build = BuildBusyScript;
    busy.width = 64;
    busy.height = 48;
    const std::string path = SampleWriter().Write(busy, directory.GetPath()).string();
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // Started with both ignored, as the shell's exec keeps them.
        PipedChildProcess host({"/bin/sh", "-c", "trap '' INT TERM; exec \"$0\" \"$@\"", TUVIK_HOST_PATH,
                                "--headless", path});
        std::vector<std::string> seen;
        std::optional<std::string> line;
        while ((line = host.ReadLine()) && *line != "output: busy")
            seen.push_back(*line);
        ASSERT_TRUE(line) << testing::PrintToString(seen);
        ASSERT_TRUE(host.Signal(signal));
        EXPECT_EQ(host.CloseInputAndWait(), 128 + signal) << testing::PrintToString(seen);
    }
}

} // namespace
