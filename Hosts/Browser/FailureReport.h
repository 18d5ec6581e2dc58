#pragma once
// How the page host tells what failed, one line each on standard error:
// "tuvik-host: error: 0xCODE TEXT: CAUSE (URL)" for each load the control
// says failed, and the control's fatal error in the same form unless the
// line of the load that caused it already told it.
#include "Hosts/Browser/EmbeddedControl.h"

#include <optional>
#include <ostream>
#include <string>

// "error: 0xCODE TEXT[: CAUSE] (URL)", one line whatever the texts hold.
std::string FailureLine(const ControlFailure& failure);

class FailureReport {
public:
    FailureReport(EmbeddedControl& control, std::ostream& out) : control_(control), out_(out) {}

    // Tells the load failures the control kept since the last call; true
    // when there was one.
    bool TellLoadFailures();
    // The load failures told so far.
    int LoadFailuresTold() const { return told_; }
    // Tells the control's fatal error, naming the page's presentation (as
    // the page gives it) when the control does not say what it was to play.
    void TellFatalError(const std::string& presentation);

private:
    void Tell(const ControlFailure& failure);

    EmbeddedControl& control_;
    std::ostream& out_;
    int told_ = 0;
    HRESULT lastCode_ = 0;
};
