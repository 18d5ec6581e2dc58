// Text keeps every character on its way between the engine and scripts:
// program text, behavior names, what scripts say, the host's answers,
// command texts and error messages, beyond Latin-1 and beyond the BMP.
#include "Core/Component/Behavior.h"
#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/Event/CEvent.h"
#include "Core/Event/EventFactory.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/ScriptedPresentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The host's line with an error's number left out, which is the engine's.
std::string WithoutErrorNumber(const std::string& line)
{
    const std::string lead = "script error ";
    const size_t colon = line.find(": ");
    if (line.rfind(lead, 0) != 0 || colon == std::string::npos)
        return line;
    return "script error: " + line.substr(colon + 2);
}

Lines WithoutErrorNumbers(const Lines& lines)
{
    Lines out;
    for (const std::string& line : lines)
        out.push_back(WithoutErrorNumber(line));
    return out;
}

class ScriptTextIntactTest : public ::testing::Test {
protected:
    // A behavior of the name and script placed under the root scene; what
    // the scripts said while it was placed.
    Lines Stage(const char16_t* name, const char16_t* script)
    {
        scripted.host.Clear();
        CBehavior& behavior = scripted.builder.NewBehavior(WideString(name), script);
        placed = dynamic_cast<CBehavior*>(scripted.builder.Stage(behavior)->GetComponent());
        return WithoutErrorNumbers(scripted.host.Lines());
    }

    // The placed behavior's onCommand called with the two texts.
    Lines Command(const char16_t* command, const char16_t* parameter)
    {
        scripted.host.Clear();
        const EventTypeRow& row = *EventFactory::GetEventRow(EventFactory::kOnCommand);
        RefHolder<CEvent> event(new CEvent);
        event->SetId(row.id);
        event->SetKind(row.kind);
        event->SetName(row.name);
        event->SetTarget(placed->GetParent());
        event->SetParam1(command);
        event->SetParam2(parameter);
        placed->OnBehaviorEvent(event.Get(), 1);
        return scripted.host.Lines();
    }

    ScriptedPresentation scripted{1, ScriptClassCatalog::BuiltIn()};
    CBehavior* placed = nullptr;
};

TEST_F(ScriptTextIntactTest, ProgramsNamesAndWhatScriptsSayKeepEveryCharacter)
{
    scripted.host.promptAnswer = u"Zo\u00eb \u20ac \U0001F600";
    struct Case {
        const char16_t* name;
        const char16_t* script;
        Lines lines;
    };
    const Case cases[] = {
        {u"Caf\u00e9", u"output('caf\u00e9 \u20ac \U0001F600');", {"output: café € 😀"}},
        {u"Alert", u"var gr\u00fc\u00dfe = 'gr\u00fc\u00dfe \u4e16\u754c'; alert(gr\u00fc\u00dfe);",
         {"alert: grüße 世界"}},
        {u"Prompt", u"output(prompt('\u540d\u524d?', '\u00df'));", {"prompt: 名前? [ß] 512", "output: Zoë € 😀"}},
        {u"Length", u"output(['\u00e9', '\u20ac', '\U0001F600'].map(function(s) { return s.length; }).join());",
         {"output: 1,1,2"}},
        // The behavior's name is the file name of its errors.
        {u"B\u00ebhavior\u20ac", u"\nthrow new Error('kaputt \u00fc\u20ac');",
         {"script error: kaputt ü€ (Bëhavior€:1)"}},
        {u"\u65e5\u672c", u"reportError('\u00c4rger \u2603');", {"script error: Ärger ☃ (日本:1)"}},
        {u"Syntax\u00e9", u"var \u00e9 = ;", {"script error: expected expression, got ';' (Syntaxé:1)"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(test.script)));
        EXPECT_EQ(Stage(test.name, test.script), test.lines);
    }
}

TEST_F(ScriptTextIntactTest, CommandTextsReachTheHandlerWhole)
{
    Stage(u"Commands", u"function onCommand(c, p) { output(c + '|' + p + '|' + c.length + '|' + p.length); }");
    EXPECT_EQ(Command(u"spiel \u25b6", u"schnell \u00fc \U0001F680"), (Lines{"output: spiel ▶|schnell ü 🚀|7|12"}));
    EXPECT_EQ(Command(u"", u"\u00ff"), (Lines{"output: |ÿ|0|1"}));
}

TEST_F(ScriptTextIntactTest, ScriptletsAndTheirErrorsKeepEveryCharacter)
{
    EXPECT_EQ(ScriptletValue(scripted.World(), u"'\u00f6' + '\u20ac' + '\U0001F600'"), "ö€😀");
    EXPECT_EQ(ScriptletValue(scripted.World(), u"var \u03a9 = '\u03c9'; \u03a9.toUpperCase()"), "Ω");
    EXPECT_EQ(ScriptletValue(scripted.World(), u"throw new Error('\u00c4rger \u2603')"),
              "error: Ärger ☃");
}

}  // namespace
