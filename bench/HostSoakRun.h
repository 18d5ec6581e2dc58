#pragma once
// A long off-screen run of the page host on one presentation, its resident
// memory read from outside at fixed times: how far a run's memory grows and
// whether it levels off.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct HostSoakFigures {
    // The host started and was still playing when the last reading was taken.
    bool playedThrough = false;
    // The reading at each sample time, in bytes (0 where the host had gone).
    std::vector<uint64_t> residentBytes;
    // What the host printed, standard output and error together.
    std::vector<std::string> lines;
};

// `tuvik-host --headless --quiet --frames <many> PRESENTATION`, read every
// `every` for `count` readings, then ended (its output goes through
// `outputFile`).
HostSoakFigures SoakHost(const std::string& host, const std::string& presentation, const std::string& outputFile,
                         std::chrono::seconds every, int count);
