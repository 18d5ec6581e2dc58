#include "Core/Utility/CpuLoadProbe.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

// Hands out the readings a test scripts; an empty one is a failed read.
class ScriptedReader {
public:
    void Push(std::optional<CpuTimes> reading) { readings_.push_back(reading); }
    CpuLoadProbe::Reader Reader()
    {
        return [this](CpuTimes& times) {
            const std::optional<CpuTimes> next = readings_.front();
            readings_.pop_front();
            if (next)
                times = *next;
            return next.has_value();
        };
    }

private:
    std::deque<std::optional<CpuTimes>> readings_;
};

TEST(CpuLoadProbeTest, LoadIsTheBusyShareSinceTheLastCall)
{
    struct Case {
        const char* name;
        CpuTimes second;
        int32_t expected;
    };
    // The first reading is always {idle 1000, total 5000}.
    const Case cases[] = {
        {"quarter idle", {1025, 5100}, 75},
        {"third idle rounds", {1100, 5300}, 67},
        {"all busy", {1000, 5200}, 100},
        {"all idle", {1200, 5200}, 0},
        {"half of one tick rounds up", {1001, 5200}, 100},
        {"no time passed", {1000, 5000}, -1},
        {"counters started again", {10, 20}, -1},
        {"idle went back", {900, 5100}, 100},
        {"idle beyond total", {1300, 5100}, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ScriptedReader reader;
        reader.Push(CpuTimes{1000, 5000});
        reader.Push(item.second);
        CpuLoadProbe probe(reader.Reader());
        EXPECT_EQ(probe.GetCpuLoad(), 0);
        EXPECT_EQ(probe.GetCpuLoad(), item.expected);
    }
}

TEST(CpuLoadProbeTest, EachAnswerMeasuresFromTheReadingBefore)
{
    ScriptedReader reader;
    reader.Push(CpuTimes{0, 0});
    reader.Push(CpuTimes{50, 100});  // half busy
    reader.Push(CpuTimes{50, 200});  // all busy since the last
    reader.Push(CpuTimes{50, 200});  // no time: unknown, sample kept
    reader.Push(CpuTimes{150, 300}); // all idle since the kept sample
    reader.Push(CpuTimes{10, 20});   // counters restarted: unknown, new sample
    reader.Push(CpuTimes{15, 40});   // a quarter idle since the restart
    CpuLoadProbe probe(reader.Reader());
    for (const int32_t expected : {0, 50, 100, -1, 0, -1, 75})
        EXPECT_EQ(probe.GetCpuLoad(), expected);
}

TEST(CpuLoadProbeTest, UnreadableCountersAnswerMinusOne)
{
    ScriptedReader reader;
    reader.Push(std::nullopt);
    reader.Push(std::nullopt);
    reader.Push(CpuTimes{0, 100}); // the first good reading primes
    reader.Push(std::nullopt);
    reader.Push(CpuTimes{0, 200});
    CpuLoadProbe probe(reader.Reader());
    for (const int32_t expected : {-1, -1, 0, -1, 100})
        EXPECT_EQ(probe.GetCpuLoad(), expected);

    CpuLoadProbe withoutReader(nullptr);
    EXPECT_EQ(withoutReader.GetCpuLoad(), -1);
}

TEST(CpuLoadProbeTest, ProcessProbeStartsAtZeroThenAnswersAPercent)
{
    // The process-wide probe is primed once per process (a repeated run
    // finds it primed already).
    static bool firstInProcess = true;
    if (firstInProcess) {
        firstInProcess = false;
        EXPECT_EQ(GetCpuUsagePercent(), 0);
    }
    const int32_t load = GetCpuLoad();
    EXPECT_GE(load, -1);
    EXPECT_LE(load, 100);
}

} // namespace
