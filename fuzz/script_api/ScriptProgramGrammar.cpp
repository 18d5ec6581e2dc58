/*
 * Turns a byte string into script text by walking a small grammar, where each choice draws from
 * the bytes, so the same input gives the same program. Program() writes a prelude that fills the
 * array v with the staged components, then guarded statements, then event handlers. Statement()
 * and Value() call each other and share depth_, which cuts both back to plain forms once nesting
 * is deep. The smaller methods supply names, numbers and texts as source fragments. Once the bytes
 * run out, each draw yields the lowest value of its range, so a half-made statement still gets
 * finished.
 */
#include "fuzz/script_api/ScriptProgramGrammar.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

// Statements and values nest this deep at most; deeper ones are plain.
constexpr int kMaxDepth = 3;
// These limits are inclusive upper ends of the draws: a program has 0 to 12 top-level statements,
// while a handler asks for 1 to 6.
constexpr size_t kMaxStatements = 12;
constexpr size_t kMaxHandlerStatements = 6;
constexpr size_t kMaxHandlers = 3;
constexpr size_t kMaxArguments = 4;

// Number() draws its other values from the int32 range, so NaN, fractions, 2147483648 and
// -2147483649 can come out of it only through this list.
constexpr std::array<std::string_view, 22> kNumbers = {
    "0",     "1",     "-1",         "0.5",        "-0",         "NaN",        "Infinity", "-Infinity",
    "127",   "128",   "255",        "256",        "65535",      "2147483647", "2147483648",
    "-2147483649",    "4294967296", "1e308",      "5e-324",     "1e9",        "-1e9",     "0.1",
};
constexpr std::array<std::string_view, 10> kTexts = {
    "''", "'a'", "' '", "'0'", "'-1'", "'%s%n'", "'caf\\u00e9 \\u20ac \\ud83d\\ude00'", "'\\u0000'", "'\\ud800'",
    "'\\u00ff\\u0100'",
};
constexpr std::array<std::string_view, 4> kHugeLengths = {"1024", "65536", "1048576", "8388608"};
constexpr std::array<std::string_view, 3> kLoops = {"2", "64", "1024"};
constexpr std::array<std::string_view, 3> kRecursions = {"10", "5000", "100000"};
constexpr std::array<std::string_view, 4> kPlain = {"null", "undefined", "true", "false"};
constexpr std::array<std::string_view, 3> kLocks = {"Object.freeze", "Object.seal", "Object.preventExtensions"};

// Makes a single-quoted script literal, putting a backslash before each quote or backslash: it's
// becomes 'it\'s'. Without that a quote in a name would end the literal early.
std::string Quote(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

}  // namespace

// Neither the names nor the bytes are copied, so both must outlive the grammar. Draws use the
// bytes up: a second Program() call would go on with what the first one left.
ScriptProgramGrammar::ScriptProgramGrammar(const ScriptApiNames& names, const uint8_t* data, size_t size)
    : names_(names), bytes_(data, size)
{
}

std::string ScriptProgramGrammar::Program()
{
    // The components the program starts from, and two helpers.
    std::string program = "var v = [];\n[";
    // Each path is wrapped in a function so that one that throws pushes null instead of ending the
    // prelude. That keeps v as long as ComponentPaths(), with equal indexes, which Variable()
    // relies on.
    for (const std::string& path : ScriptApiStage::ComponentPaths())
        program += "function () { return " + path + "; },\n";
    // proto() accepts a constructor or a plain object, and cycle() links x and y before freezing
    // them, since a frozen x could no longer take its y.
    program += "].forEach(function (f) { try { v.push(f()); } catch (x) { v.push(null); } });\n"
               "function proto(c) { return typeof c === 'function' ? c.prototype : c; }\n"
               "function cycle(o) { var x = {o: o}, y = {x: x}; x.y = y; Object.freeze(x); Object.freeze(y); "
               "return x; }\n";
    program += Block(bytes_.ConsumeIntegralInRange<size_t>(0, kMaxStatements));
    // With no handler names nothing is drawn, and size() - 1 below can't wrap around.
    const size_t handlers = names_.handlers.empty() ? 0 : bytes_.ConsumeIntegralInRange<size_t>(0, kMaxHandlers);
    for (size_t i = 0; i < handlers; ++i) {
        // Names go in unquoted, so they must be valid identifiers. The same one may be drawn
        // twice; the later function then replaces the earlier.
        const std::string& name =
            names_.handlers[bytes_.ConsumeIntegralInRange<size_t>(0, names_.handlers.size() - 1)];
        program += "function " + name + "(e) {\n" +
                   Block(bytes_.ConsumeIntegralInRange<size_t>(1, kMaxHandlerStatements)) + "}\n";
    }
    return program;
}

std::string ScriptProgramGrammar::Block(size_t count)
{
    std::string block;
    // Stops when the bytes are gone, even short of count. Otherwise the rest would be filled with
    // the same lowest choice, v[0] = -2147483648; and a handler's body may therefore be empty.
    for (size_t i = 0; i < count && bytes_.remaining_bytes() > 0; ++i) {
        // Now and then an error escapes the statement and ends the program
        // or the handler.
        if (bytes_.ConsumeIntegralInRange(0, 15) == 0)
            block += Statement() + "\n";
        else
            block += "try { " + Statement() + " } catch (x) {}\n";
    }
    return block;
}

std::string ScriptProgramGrammar::Statement()
{
    // Every case must break rather than return, so that the decrement at the end is reached and
    // depth_ is back at 0 between top-level statements.
    ++depth_;
    // Cases 0 to 4 hold no nested statement, so recursion ends: statements at depths 1 to 3 choose
    // freely, one at depth 4 is plain, and its values at depth 5 are leaves. A new nesting case
    // must be numbered above 4, and the 24 raised with it.
    const int last = depth_ > kMaxDepth ? 4 : 24;
    std::string made;
    switch (bytes_.ConsumeIntegralInRange(0, last)) {
    case 0: made = Variable() + " = " + Value() + ";"; break;
    case 1: made = Variable() + " = " + Variable() + "[" + PropertyText() + "];"; break;
    case 2: made = Variable() + "[" + PropertyText() + "] = " + Value() + ";"; break;
    case 3: made = Variable() + " = " + Variable() + "[" + MethodText() + "](" + Arguments() + ");"; break;
    case 4: made = Variable() + " = new " + ClassExpression() + "(" + Arguments() + ");"; break;
    // Constructors and methods with a `this` or a new target of another kind.
    case 5: made = Variable() + " = " + ClassExpression() + ".call(" + Value() + ", " + Arguments() + ");"; break;
    case 6: made = Variable() + " = " + ClassExpression() + ".apply(" + Value() + ", [" + Arguments() + "]);"; break;
    case 7:
        // The new target is a class drawn separately, which may be the same one, or an ordinary
        // function.
        made = Variable() + " = Reflect.construct(" + ClassExpression() + ", [" + Arguments() + "], " +
               (bytes_.ConsumeBool() ? ClassExpression() : std::string("function () {}")) + ");";
        break;
    case 8:
        // With no arguments the call ends in a comma, as in call(v[0], ), which script syntax
        // allows.
        made = Variable() + " = proto(" + ClassExpression() + ")[" + MethodText() + "].call(" + Value() + ", " +
               Arguments() + ");";
        break;
    case 9:
        // Throws a TypeError when the property isn't the prototype's own or has no getter, so only
        // real accessors get called with the foreign this.
        made = Variable() + " = Object.getOwnPropertyDescriptor(proto(" + ClassExpression() + "), " + PropertyText() +
               ").get.call(" + Value() + ");";
        break;
    case 10:
        made = "Object.getOwnPropertyDescriptor(proto(" + ClassExpression() + "), " + PropertyText() +
               ").set.call(" + Value() + ", " + Value() + ");";
        break;
    case 11: made = std::string(bytes_.PickValueInArray(kLocks)) + "(" + Variable() + ");"; break;
    case 12: made = "Object.setPrototypeOf(" + Variable() + ", " + Value() + ");"; break;
    case 13: made = "delete " + Variable() + "[" + PropertyText() + "];"; break;
    // The method is looked up on one entry of v but runs with another, often of a different class,
    // as its this.
    case 14: made = Variable() + "[" + MethodText() + "].apply(" + Variable() + ", [" + Arguments() + "]);"; break;
    case 15:
        made = "for (var k = 0; k < " + std::string(bytes_.PickValueInArray(kLoops)) + "; ++k) { " + Statement() +
               " }";
        break;
    case 16:
        made = Variable() + " = (function r(n) { return n > 0 ? r(n - 1) : " + Value() + "; })(" +
               std::string(bytes_.PickValueInArray(kRecursions)) + ");";
        break;
    case 17:
        // The nested statement runs later as a job, outside the try block around this one; what it
        // throws rejects the promise.
        made = bytes_.ConsumeBool()
                   ? "Promise.resolve(" + Value() + ").then(function (x) { " + Statement() + " });"
                   : "(async function () { await " + Value() + "; " + Statement() + " })();";
        break;
    case 18:
        made = names_.globals.empty()
                   ? Variable() + " = " + Value() + ";"
                   : names_.globals[bytes_.ConsumeIntegralInRange<size_t>(0, names_.globals.size() - 1)] + "(" +
                         Arguments() + ");";
        break;
    // Getters that run while the world reads: on the global object (read
    // again when the world closes) and on a component.
    case 19:
        // Only g0 to g3 are used, so names repeat; configurable lets a later statement define the
        // same one again.
        made = "Object.defineProperty(globalThis, 'g" + std::to_string(bytes_.ConsumeIntegralInRange(0, 3)) +
               "', {get: function () { " + Statement() + " return " + Value() + "; }, configurable: true});";
        break;
    case 20:
        made = "Object.defineProperty(" + Variable() + ", " + PropertyText() + ", {get: function () { " + Statement() +
               " return " + Value() + "; }});";
        break;
    case 21: made = Variable() + " = cycle(" + Value() + ");"; break;
    // A component's own property (a child's name or a collection) made a
    // getter that changes the trees while the world reads it, as the
    // attach and detach notices do.
    case 22:
        made = "Object.defineProperty(" + Variable() + ", " + OwnPropertyText() +
               ", {get: function () { " + TreeChange() + " " + Statement() + " return " + Value() +
               "; }, configurable: true});";
        break;
    case 23: made = TreeChange(); break;
    // String() can run a scripted toString, and JSON.stringify reads properties and so runs their
    // getters; it throws on the objects cycle() makes.
    default: made = Variable() + " = String(" + Variable() + ") + JSON.stringify(" + Variable() + ");"; break;
    }
    --depth_;
    return made;
}

std::string ScriptProgramGrammar::Value()
{
    ++depth_;
    // Past the depth limit only cases 0 to 4 remain, which build no further value or statement.
    const int last = depth_ > kMaxDepth ? 4 : 15;
    std::string made;
    switch (bytes_.ConsumeIntegralInRange(0, last)) {
    case 0: made = Number(); break;
    case 1: made = Text(); break;
    case 2: made = std::string(bytes_.PickValueInArray(kPlain)); break;
    case 3: made = Variable(); break;
    case 4: made = "'x'.repeat(" + std::string(bytes_.PickValueInArray(kHugeLengths)) + ")"; break;
    case 5: made = "new " + ClassExpression() + "(" + Arguments() + ")"; break;
    case 6: made = ClassExpression(); break;
    case 7: made = "proto(" + ClassExpression() + ")"; break;
    // Object.create gives an object that inherits a class's prototype though its constructor never
    // ran.
    case 8: made = bytes_.ConsumeBool() ? "[" + Arguments() + "]" : "Object.create(proto(" + ClassExpression() + "))"; break;
    case 9:
        // The traps run a statement first and then forward without a receiver, so accessors see
        // the wrapped target as this, not the proxy.
        made = "new Proxy(" + Variable() + ", {get: function (t, k) { " + Statement() +
               " return Reflect.get(t, k); }, set: function (t, k, x) { " + Statement() +
               " return Reflect.set(t, k, x); }})";
        break;
    case 10:
        // Both conversions run a statement, so script executes in the middle of whatever turns
        // this value into a number or text.
        made = "{valueOf: function () { " + Statement() + " return " + Number() + "; }, toString: function () { " +
               Statement() + " return " + Text() + "; }}";
        break;
    case 11: made = "function (e) { " + Statement() + " }"; break;
    case 12:
        made = names_.globals.empty()
                   ? Number()
                   : names_.globals[bytes_.ConsumeIntegralInRange<size_t>(0, names_.globals.size() - 1)];
        break;
    case 13: made = Variable() + "[" + PropertyText() + "]"; break;
    // Object.freeze returns its argument, so the entry in v itself stays frozen for later
    // statements.
    case 14: made = "Object.freeze(" + Variable() + ")"; break;
    default: made = "cycle(" + Variable() + ")"; break;
    }
    --depth_;
    return made;
}

std::string ScriptProgramGrammar::Arguments()
{
    std::string made;
    const size_t count = bytes_.ConsumeIntegralInRange<size_t>(0, kMaxArguments);
    for (size_t i = 0; i < count; ++i)
        made += (i ? ", " : "") + Value();
    return made;
}

std::string ScriptProgramGrammar::Variable()
{
    // Results are stored over the components, so an entry may hold any value by the time it is
    // used. ComponentPaths() must not be empty, or size() - 1 would wrap.
    return "v[" + std::to_string(bytes_.ConsumeIntegralInRange<size_t>(0, ScriptApiStage::ComponentPaths().size() - 1)) +
           "]";
}

std::string ScriptProgramGrammar::ClassExpression()
{
    // Looking the class up as a property gives undefined for an absent name, where a bare name
    // would throw a ReferenceError.
    return "globalThis[" + ClassNameText() + "]";
}

std::string ScriptProgramGrammar::ClassNameText()
{
    if (names_.classes.empty())
        return "'Object'";
    return Quote(names_.classes[bytes_.ConsumeIntegralInRange<size_t>(0, names_.classes.size() - 1)].name);
}

std::string ScriptProgramGrammar::PropertyText()
{
    // Mostly the classes' own names; now and then the language's.
    static const std::vector<std::string> kLanguage = {"prototype", "__proto__", "constructor", "length", "0",
                                                       "toString",  "valueOf"};
    // One draw in eight takes the language's names. An empty property list always does, so the
    // index below has something to pick.
    const std::vector<std::string>& from =
        names_.properties.empty() || bytes_.ConsumeIntegralInRange(0, 7) == 0 ? kLanguage : names_.properties;
    return Quote(from[bytes_.ConsumeIntegralInRange<size_t>(0, from.size() - 1)]);
}

std::string ScriptProgramGrammar::OwnPropertyText()
{
    if (names_.ownProperties.empty())
        return PropertyText();
    return Quote(names_.ownProperties[bytes_.ConsumeIntegralInRange<size_t>(0, names_.ownProperties.size() - 1)]);
}

std::string ScriptProgramGrammar::TreeChange()
{
    switch (bytes_.ConsumeIntegralInRange(0, 5)) {
    case 0: return "scene.clear();";
    case 1: return "scene.attach(" + Variable() + ");";
    case 2: return Variable() + ".attach(" + Variable() + ");";
    case 3: return Variable() + ".detach(" + Variable() + ");";
    // The copy only replaces an entry of v here; the default case attaches it to the scene at
    // once.
    case 4: return Variable() + " = " + Variable() + ".copy();";
    default: return "scene.attach(" + Variable() + ".copy());";
    }
}

std::string ScriptProgramGrammar::MethodText()
{
    if (names_.methods.empty())
        return "'toString'";
    return Quote(names_.methods[bytes_.ConsumeIntegralInRange<size_t>(0, names_.methods.size() - 1)]);
}

std::string ScriptProgramGrammar::Number()
{
    // Half the draws take a listed edge value, the others any int32. With no bytes left this gives
    // -2147483648.
    if (bytes_.ConsumeBool())
        return std::string(bytes_.PickValueInArray(kNumbers));
    return std::to_string(bytes_.ConsumeIntegral<int32_t>());
}

std::string ScriptProgramGrammar::Text()
{
    switch (bytes_.ConsumeIntegralInRange(0, 2)) {
    case 0: return std::string(bytes_.PickValueInArray(kTexts));
    case 1: return ClassNameText();
    default: return PropertyText();
    }
}
