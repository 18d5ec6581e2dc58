// The script classes' properties as scripts see them: defined once on each
// class's prototype, permanent, hidden from enumeration, and read-only ones
// without a setter.
#include "tests/Core/DOM/ValueScriptTest.h"

namespace {

using ClassPropertyAttributesTest = ValueScriptTest;

// "enumerable,configurable,setter type" of a property of a prototype.
const std::string kAttributesOf =
    "function attributes(prototype, name) {"
    "  var d = Object.getOwnPropertyDescriptor(prototype, name);"
    "  return d ? [d.enumerable, d.configurable, typeof d.set].join() : 'none';"
    "}";

// Descriptors are read from the exact object named in the source, so a property that sat on an
// instance or further along the prototype chain would give 'none'. ReadOnlyVector and Event are
// passed themselves, without .prototype, while mouse and window are instances whose prototype has
// to be fetched. The last word tells writable from read-only: 'function' for a setter, 'undefined'
// for none.
TEST_F(ClassPropertyAttributesTest, PropertiesArePermanentAndHidden)
{
    const TextCase cases[] = {
        {"attributes(Color.prototype, 'r')", "false,false,function"},
        {"attributes(Vector.prototype, 'z')", "false,false,function"},
        {"attributes(Rotation.prototype, 'y')", "false,false,function"},
        {"attributes(Matrix.prototype, '_44')", "false,false,function"},
        {"attributes(ReadOnlyVector, 'x')", "false,false,undefined"},
        {"attributes(Object.getPrototypeOf(mouse), 'cursor')", "false,false,function"},
        {"attributes(Object.getPrototypeOf(mouse), 'x')", "false,false,undefined"},
        {"attributes(Object.getPrototypeOf(window), 'xWidth')", "false,false,undefined"},
        {"attributes(Event, 'type')", "false,false,undefined"},
        {"attributes(Behavior.prototype, 'name')", "false,false,function"},
        {"attributes(Behavior.prototype, 'id')", "false,false,undefined"},
        {"attributes(Camera.prototype, 'fogMode')", "false,false,function"},
        {"attributes(Sound.prototype, 'volume')", "false,false,function"},
        {"attributes(Video.prototype, 'remoteSource')", "false,false,function"},
    };
    // The helper's definition is put in front of the source each time, so no case relies on an
    // earlier evaluation.
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(kAttributesOf + c.source), c.expected) << c.source;
}

// A refused delete shows in two ways: sloppy code gets false and the property goes on working,
// strict code gets a TypeError. The index case adds two lookups, and only -1 + -1 gives -2, so
// both fogMode and name have to be absent from the keys.
TEST_F(ClassPropertyAttributesTest, ScriptsCanNeitherListNorRemoveThem)
{
    const TextCase cases[] = {
        {"var c = new Color(1, 2, 3); var names = []; for (var k in c) names.push(k); names.join()", ""},
        {"Object.keys(Color.prototype).length", "0"},
        {"Object.keys(Camera.prototype).indexOf('fogMode') + Object.keys(Camera.prototype).indexOf('name')", "-2"},
        {"delete Color.prototype.r", "false"},
        {"delete Color.prototype.r; var c = new Color(5); c.r", "5"},
        {"'use strict'; try { delete Vector.prototype.x; 'deleted' } catch (e) { e instanceof TypeError }", "true"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

}  // namespace
