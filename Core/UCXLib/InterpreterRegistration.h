#pragma once
// Makes and destroys the interpreters of one class for the registry.
#include "Core/UCXLib/IInterpreter.h"

class InterpreterRegistration {
public:
    virtual IInterpreter* Create() = 0;
    // Null is ignored.
    virtual void Destroy(IInterpreter* interpreter) = 0;

protected:
    ~InterpreterRegistration() = default;
};

template <typename Interpreter>
class InterpreterRegistrationOf final : public InterpreterRegistration {
public:
    IInterpreter* Create() override { return new Interpreter; }
    void Destroy(IInterpreter* interpreter) override { delete interpreter; }
};
