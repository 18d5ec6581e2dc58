// Preloaded into a program (LD_PRELOAD) by the tests of registrations cut
// short: counts the program's calls into SQLite that run statements
// (sqlite3_step, sqlite3_exec: every read, write, begin and commit of the
// registry stores) and ends the process with SIGKILL as it makes the Nth,
// before SQLite runs it. TUVIK_TEST_KILL_AT_STORE_CALL=N sets N;
// TUVIK_TEST_STORE_CALLS_FILE names a file that gets the count at a normal
// exit, for a test to choose its N from.
#include <sqlite3.h>

#include <dlfcn.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<long> calls{0};

long KillAt()
{
    static const long at = [] {
        const char* text = std::getenv("TUVIK_TEST_KILL_AT_STORE_CALL");
        return text ? std::atol(text) : 0L;
    }();
    return at;
}

void Count()
{
    const long call = ++calls;
    if (KillAt() > 0 && call == KillAt())
        std::raise(SIGKILL);
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void WriteCount()
{
    const char* path = std::getenv("TUVIK_TEST_STORE_CALLS_FILE");
    if (!path)
        return;
    if (FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%ld\n", calls.load());
        std::fclose(file);
    }
}

} // namespace

extern "C" int sqlite3_step(sqlite3_stmt* statement)
{
    static const auto next = Next<int (*)(sqlite3_stmt*)>("sqlite3_step");
    Count();
    return next(statement);
}

extern "C" int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* data,
                            char** error)
{
    static const auto next = Next<int (*)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**)>(
        "sqlite3_exec");
    Count();
    return next(db, sql, callback, data, error);
}
