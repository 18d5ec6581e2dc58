#pragma once
// The libraries installed beside the engine library, with their versions
// and dates, as the Components page lists them.
#include <ctime>
#include <string>
#include <vector>

struct ComponentRow {
    std::string name;
    std::string version;  // "0.0.0.0" for a library without a version
    std::string date;     // "month/day/year hour:minute:ss", UTC
    std::string path;
};

// Every "*.so" file in the directory of the registered engine library, in
// the order the directory gives them; empty when the control's class is not
// registered.
std::vector<ComponentRow> ListInstalledComponents();
// The same for an engine library's path.
std::vector<ComponentRow> ListComponentsBeside(const std::string& enginePath);

std::string ComponentDateText(std::time_t lastWrite);
