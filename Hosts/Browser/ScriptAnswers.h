#pragma once
// What the page host answers scripts that ask the user (its --confirm and
// --prompt options).
#include <string>

struct ScriptAnswers {
    bool confirm = false;
    std::string prompt;
};
