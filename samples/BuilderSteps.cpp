#include "samples/BuilderSteps.h"

#include <exception>
#include <utility>

BuilderSteps::Step::Step(BuilderSteps& steps, std::string doing)
    : steps_(steps), previous_(std::exchange(steps.current_, std::move(doing))),
      uncaught_(std::uncaught_exceptions())
{
}

BuilderSteps::Step::~Step()
{
    // Left by a failure: the step stays named.
    if (std::uncaught_exceptions() == uncaught_)
        steps_.current_ = std::move(previous_);
}
