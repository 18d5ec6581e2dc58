#pragma once
// The names scripts can reach in a world, asked of a live world: each class
// of the world's catalog with the properties and methods its prototype
// holds, the world's own global functions and objects, the staged
// components' own properties, and the handler
// names of the event table.
#include "fuzz/script_api/ScriptApiStage.h"

#include <string>
#include <vector>

struct ScriptApiNames {
    struct ScriptClass {
        std::string name;
        bool constructible = false;
        std::vector<std::string> properties;
        std::vector<std::string> methods;
    };

    std::vector<ScriptClass> classes;
    std::vector<std::string> globals;
    std::vector<std::string> handlers;
    // Every class's, each once.
    std::vector<std::string> properties;
    std::vector<std::string> methods;
    // The staged components' own properties (children by name, collections).
    std::vector<std::string> ownProperties;

    // Asked of the stage's world the first time; the same for every world.
    static const ScriptApiNames& Of(ScriptApiStage& stage);
};
