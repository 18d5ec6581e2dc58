/*
 * Empties the control's queue of notices, printing them unless quiet; a quiet report still takes
 * them.
 */
#include "Hosts/Browser/AuthorNoticeReport.h"

#include "Hosts/Browser/WholeLines.h"

void AuthorNoticeReport::Tell()
{
    while (const std::optional<std::string> notice = control_.TakeAuthorNotice())
        if (!quiet_)
            WriteWholeLine(out_, "tuvik-host: notice: " + *notice);
}
