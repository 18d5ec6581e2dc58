#pragma once
// What this process writes to its standard error while the capture lives
// (into a file of its own); the stream is given back when it goes.
#include <string>

class CapturedStandardError {
public:
    CapturedStandardError();
    ~CapturedStandardError();
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // Everything written so far.
    std::string Text() const;

private:
    int saved_ = -1;
    int file_ = -1;
};
