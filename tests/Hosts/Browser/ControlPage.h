#pragma once
// An HTML page with the control's object and its <param> tags, as a page
// gives them to the page host.
#include "Platform/Com/GuidText.h"
#include "Client/Control/TuvikClientIds.h"

#include <string>

// "clsid:" and the class without its braces, as a page writes it.
inline std::string ClassAttribute(const Guid& clsid)
{
    const std::string braced = GuidText(clsid);
    return "clsid:" + braced.substr(1, braced.size() - 2);
}

inline std::string Param(const std::string& name, const std::string& value)
{
    return "<param name=\"" + name + "\" value=\"" + value + "\">";
}

inline std::string PageText(const std::string& params, const std::string& classId = ClassAttribute(CLSID_TuvikClient2))
{
    return "<html><body><p>A page.</p><object classid=\"" + classId + "\" width=\"64\" height=\"48\">" + params +
           "</object></body></html>";
}
