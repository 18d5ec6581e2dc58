#pragma once
// A behavior's program made from fuzz bytes: statements over the world's
// real classes, properties and methods (ScriptApiNames) with hostile values
// (prototypes, another class's or a plain `this`, proxies, getters that
// detach or destroy what is being written, components' own properties and
// collections redefined as getters that clear the scene or attach, detach
// and copy while the world reads them, frozen objects and cycles, NaN,
// huge strings, deep recursion, promise jobs), at the top level and in
// event handlers. Each statement stands in its own try block, unless the
// bytes ask for an error to escape.
#include "fuzz/script_api/ScriptApiNames.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

class ScriptProgramGrammar {
public:
    ScriptProgramGrammar(const ScriptApiNames& names, const uint8_t* data, size_t size);
    std::string Program();

private:
    std::string Statement();
    std::string Value();
    std::string Arguments();
    std::string Variable();
    std::string ClassExpression();
    std::string ClassNameText();
    std::string PropertyText();
    std::string MethodText();
    std::string OwnPropertyText();
    // scene.clear(), an attach, a detach or a copy.
    std::string TreeChange();
    std::string Number();
    std::string Text();
    std::string Block(size_t count);

    const ScriptApiNames& names_;
    FuzzedDataProvider bytes_;
    int depth_ = 0;
};
