#pragma once
// The work a Thread runs: one operation taking the thread's argument. The
// thread borrows the object and never deletes it.
#include <cstdint>

class Runnable {
public:
    virtual int32_t Run(int32_t argument) = 0;

protected:
    ~Runnable() = default;
};
