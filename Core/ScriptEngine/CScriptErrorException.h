#pragma once
// Raised by natives and script classes for a script error of the fixed
// table (ScriptErrorTable); the trampolines report it and the script goes on.
#include <cstdint>

class CScriptErrorException {
public:
    // The indexes the engine core raises itself.
    static constexpr int32_t kGeneral = 0;
    static constexpr int32_t kArgumentCount = 1;
    static constexpr int32_t kTypeAssignment = 2;
    static constexpr int32_t kInvalidArgument = 3;

    explicit CScriptErrorException(int32_t index) noexcept : index_(index) {}
    int32_t GetIndex() const noexcept { return index_; }

private:
    int32_t index_;
};
