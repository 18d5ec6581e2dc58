/*
 * Learns which names scripts can use by running a reflection function in the stage's live script
 * world and parsing the text it returns. Reflect appends the catalog's class names and the stage's
 * component paths to that function as arguments, evaluates the whole, and sorts each reply line
 * into a class, the globals or the components' own names. Handler names come straight from the
 * native event table instead. The result is built once and shared by later callers.
 */
#include "fuzz/script_api/ScriptApiNames.h"

#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/Event/EventFactory.h"
#include "Common/Code/Utf8.h"

#include <algorithm>
#include <sstream>

namespace {

// One line per class, "Name|new|p1,p2|m1,m2" ("" for a class scripts cannot
// construct), then one line "|globals|g1,g2" and one line "|own|o1,o2" (the
// staged components' own properties: their children's names and their
// collections). The array of class names and the components are appended
// by the caller.
constexpr char16_t kReflect[] =
    u"(function (names, components) {"
    u"  function members(o) {"
    u"    var p = [], m = [];"
    u"    Object.getOwnPropertyNames(o).forEach(function (n) {"
    u"      var d = Object.getOwnPropertyDescriptor(o, n);"
    u"      if (n !== 'constructor') ((d && typeof d.value === 'function') ? m : p).push(n);"
    u"    });"
    u"    return p.join(',') + '|' + m.join(',');"
    u"  }"
    u"  var lines = [];"
    u"  names.forEach(function (n) {"
    u"    var c = globalThis[n];"
    u"    if (c === undefined || c === null) return;"
    u"    var made = typeof c === 'function';"
    u"    lines.push(n + '|' + (made ? 'new' : '') + '|' + members(made ? c.prototype : c));"
    u"  });"
    u"  var globals = Object.getOwnPropertyNames(globalThis).filter(function (n) {"
    u"    return /^[a-z]/.test(n) && names.indexOf(n) < 0;"
    u"  });"
    u"  lines.push('|globals|' + globals.join(','));"
    u"  var own = [];"
    u"  components.forEach(function (f) {"
    u"    try {"
    u"      Object.getOwnPropertyNames(f()).forEach(function (n) { if (own.indexOf(n) < 0) own.push(n); });"
    u"    } catch (x) {}"
    u"  });"
    u"  lines.push('|own|' + own.join(','));"
    u"  return lines.join('\\n');"
    u"})";

// Empty parts are dropped, so an empty member list gives no names instead of one empty name, and
// "a,,b" gives two.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// Keeps the order of first appearance; a name that several classes share is entered by the first
// of them.
void AddOnce(std::vector<std::string>& to, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (std::find(to.begin(), to.end(), name) == to.end())
            to.push_back(name);
}

ScriptApiNames Reflect(ScriptApiStage& stage)
{
    std::string call = "([";
    // The text starts as the two characters "([", so a size above 2 means a name is already there
    // and a comma is due: (['A','B'.
    for (const ScriptClassEntry& entry : ScriptClassCatalog::BuiltIn())
        call += std::string(call.size() > 2 ? "," : "") + "'" + entry.scriptName + "'";
    call += "], [";
    // Each path is wrapped in a function so that it is evaluated inside the script's try block. A
    // path that fails is then skipped and does not spoil the whole call. The trailing comma adds
    // no element to a script array.
    for (const std::string& path : ScriptApiStage::ComponentPaths())
        call += "function () { return " + path + "; },";
    call += "])";
    std::u16string source(kReflect);
    // Widens byte by byte, which is right for ASCII text only.
    source.append(call.begin(), call.end());

    ScriptApiNames names;
    // A failed evaluation returns an empty string, which splits into no lines; only the handlers
    // are then filled.
    for (const std::string& line : Split(stage.Evaluate(source.c_str()), '\n')) {
        const size_t first = line.find('|');
        const size_t second = line.find('|', first + 1);
        // Stays npos for the globals and own lines, which have two bars, not three.
        const size_t third = line.find('|', second + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string name = line.substr(0, first);
        const std::string kind = line.substr(first + 1, second - first - 1);
        // An empty name marks the two special lines. In "|globals|a,b" the bars are at 0 and 8, so
        // the list starts at 9.
        if (name.empty()) {
            (kind == "own" ? names.ownProperties : names.globals) = Split(line.substr(second + 1), ',');
            continue;
        }
        ScriptApiNames::ScriptClass made{name, kind == "new", {}, {}};
        // In "Foo|new|a,b|c" the bars are at 3, 7 and 11, so this takes 3 characters from 8,
        // "a,b". Without a third bar the length is huge and substr stops at the end of the line.
        made.properties = Split(line.substr(second + 1, third - second - 1), ',');
        if (third != std::string::npos)
            made.methods = Split(line.substr(third + 1), ',');
        AddOnce(names.properties, made.properties);
        AddOnce(names.methods, made.methods);
        names.classes.push_back(std::move(made));
    }
    // Ids run upward from 1, and the first one without a row ends the list.
    for (int32_t id = 1; const EventTypeRow* row = EventFactory::GetEventRow(id); ++id)
        names.handlers.push_back(Utf16ToUtf8Lossy(row->name));
    return names;
}

}  // namespace

// Only the first call looks at its stage. Later calls get the same object whatever stage they
// pass, even if that first evaluation failed and left the lists empty.
const ScriptApiNames& ScriptApiNames::Of(ScriptApiStage& stage)
{
    static const ScriptApiNames names = Reflect(stage);
    return names;
}
