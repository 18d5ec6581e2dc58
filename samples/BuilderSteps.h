#pragma once
// What a builder is doing, so that a failure can say it: each step names
// itself while it runs and is forgotten when it ends; a step that fails
// stays named (the innermost one), for whoever catches the failure.
#include <string>

class BuilderSteps {
public:
    class Step {
    public:
        Step(BuilderSteps& steps, std::string doing);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        BuilderSteps& steps_;
        std::string previous_;
        int uncaught_;
    };

    // The innermost step running, or the one that failed; empty outside
    // every step.
    const std::string& Current() const { return current_; }

private:
    std::string current_;
};
