#pragma once
// How the page host tells the mistakes a presentation's author made, which
// the control hears from the engine: one line each on standard error,
// "tuvik-host: notice: TEXT" (a track aimed at a property its component
// lacks, nothing staged, media that cannot be read or played, ...). The page
// sees none of it: these are the host's own lines.
#include "Hosts/Browser/EmbeddedControl.h"

#include <ostream>

class AuthorNoticeReport {
public:
    // A quiet report takes the notices and tells none.
    AuthorNoticeReport(EmbeddedControl& control, std::ostream& out, bool quiet)
        : control_(control), out_(out), quiet_(quiet)
    {
    }

    // Tells the notices the control kept since the last call.
    void Tell();

private:
    EmbeddedControl& control_;
    std::ostream& out_;
    bool quiet_;
};
