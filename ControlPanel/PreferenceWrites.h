#pragma once
// Writes of a page's preferences that keep the first one the store did not
// take, with the store's reason, so the page can tell it; the writes after
// it are not tried. A value to delete that is not there is no failure.
#include <cstdint>
#include <string>

class PreferenceWrites {
public:
    void SetDword(const char* name, uint32_t value);
    void SetString(const char* name, const char* text);
    void Delete(const char* name);

    // "PATH: REASON" of the first write the store refused; empty when it
    // took them all.
    const std::string& Failure() const { return failure_; }

private:
    // After a write: done, or refused by the store (a reason noted), or
    // refused for a reason of its own (missingIsFine: a value not there).
    void Check(const char* name, bool done, bool missingIsFine);

    std::string failure_;
};
