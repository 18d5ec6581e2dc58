// A behavior's script error names the line of the author's text, counted
// from 1, on every path (the compiler, the top level, a handler, the
// watchdog, which names the loop it stopped), with CR LF or LF line ends,
// for a text as a behavior file gives it back and for one set directly.
#include "Common/Code/Utf8.h"
#include "Core/Component/Behavior.h"
#include "Core/DOM/DOMManager.h"
#include "Core/Event/CEvent.h"
#include "Core/Event/EventFactory.h"
#include "Core/PluginQVB/BVSDecoder.h"
#include "Core/PluginQVB/BVSEncoder.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "tests/support/ScriptedPresentation.h"
#include "tests/support/TestScriptClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps where each script error was reported.
class PlaceRecordingHost : public RecordingScriptHost {
public:
    void ReportScriptError(int32_t errorNumber, int32_t reserved, const WideString& message,
                           const WideString& fileName, int32_t reserved2, int32_t line) override
    {
        RecordingScriptHost::ReportScriptError(errorNumber, reserved, message, fileName, reserved2, line);
        places.push_back(Utf16ToUtf8Lossy(fileName.View()) + "(" + std::to_string(line) + ")");
    }
    std::vector<std::string> places;
};

struct Fault {
    const char* path;
    // The author's lines; the fault is on the line marked "@".
    std::vector<std::u16string> lines;
};

const Fault kFaults[] = {
    {"syntax error", {u"var frames = 0;", u"", u"function broken( { @", u"}"}},
    {"run-time error", {u"var frames = 0;", u"output('before');", u"", u"missingName.go(); // @", u"output('after');"}},
    {"throw", {u"var frames = 0;", u"function onUpdate(e) {", u"  frames++;", u"  throw new Error('thrown'); // @", u"}"}},
    // A run stopped in a loop is reported at the loop's line, wherever in
    // its body the stop came.
    {"watchdog stop", {u"var frames = 0;", u"function onUpdate(e) {", u"  frames++;", u"", u"  while (true) {} // @", u"}"}},
    {"watchdog stop in a loop's body",
     {u"var frames = 0;", u"function onUpdate(e) {", u"  frames++;", u"", u"  while (frames > 0) { // @", u"    frames++;",
      u"  }", u"}"}},
};

// The line the author's fault is on, counted from 1.
int32_t FaultLine(const Fault& fault)
{
    for (size_t i = 0; i < fault.lines.size(); ++i)
        if (fault.lines[i].find(u'@') != std::u16string::npos)
            return static_cast<int32_t>(i + 1);
    return -1;
}

WideString Joined(const std::vector<std::u16string>& lines, const char16_t* lineEnd)
{
    WideString text;
    for (const std::u16string& line : lines) {
        text.Append(line.data(), static_cast<int32_t>(line.size()));
        text += lineEnd;
    }
    return text;
}

// The script as a behavior file written with it gives it back.
WideString ThroughTheBehaviorFile(const WideString& script)
{
    BehaviorDescription written;
    written.name = WideString(u"Faulty");
    written.script = script;
    WideString document;
    BVSEncoder().BuildXml(written, document);
    BehaviorDescription read;
    BVSDecoder().Parse(document, read);
    return read.script;
}

RefHolder<CEvent> UpdateEvent()
{
    const EventTypeRow& row = *EventFactory::GetEventRow(EventFactory::kOnUpdate);
    RefHolder<CEvent> event(new CEvent);
    event->SetId(row.id);
    event->SetKind(row.kind);
    event->SetName(row.name);
    return event;
}

TEST(BehaviorScriptLines, EveryScriptErrorNamesTheLineOfTheAuthorsText)
{
    const char16_t* const lineEnds[] = {u"\r\n", u"\n"};
    for (const Fault& fault : kFaults) {
        for (const char16_t* lineEnd : lineEnds) {
            for (const bool throughFile : {true, false}) {
                SCOPED_TRACE(std::string(fault.path) + (lineEnd[0] == u'\r' ? ", CR LF" : ", LF") +
                             (throughFile ? ", read from a behavior file" : ", set directly"));
                const WideString authored = Joined(fault.lines, lineEnd);
                const WideString script = throughFile ? ThroughTheBehaviorFile(authored) : authored;
                if (throughFile) {
                    ASSERT_TRUE(script.View().starts_with(u"\r\n")) << "the file's layout has no line break first";
                }

                PlaceRecordingHost host;
                ScriptedPresentation scripted(1, TestScriptClassesWithEvents(), &host);
                ScriptLimits limits;
                limits.runTimeMs = 100;
                scripted.World().GetScriptEngine()->SetLimits(limits);
                CBehavior& behavior = scripted.builder.NewBehavior(u"Faulty", script);
                scripted.builder.Stage(behavior);
                scripted.World().OnFrame(UpdateEvent().Get());

                ASSERT_EQ(host.places.size(), 1u) << ::testing::PrintToString(host.Lines());
                EXPECT_EQ(host.places[0], "Faulty(" + std::to_string(FaultLine(fault)) + ")")
                    << ::testing::PrintToString(host.Lines());
            }
        }
    }
}

} // namespace
