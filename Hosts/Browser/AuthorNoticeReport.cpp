#include "Hosts/Browser/AuthorNoticeReport.h"

void AuthorNoticeReport::Tell()
{
    while (const std::optional<std::string> notice = control_.TakeAuthorNotice())
        if (!quiet_)
            out_ << "tuvik-host: notice: " << *notice << std::endl;
}
