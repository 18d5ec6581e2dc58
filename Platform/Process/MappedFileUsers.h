#pragma once
// The processes of this user that map a file, found through /proc: what
// holds a file in use on a system without mandatory file locks.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file as the kernel knows it: device (major, minor) and inode.
struct FileIdentity {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A running process: its id, its start time (clock ticks after boot, which
// tells it from a later process given the same id) and its command name.
struct ProcessEntry {
    pid_t id = 0;
    uint64_t startTime = 0;
    std::string name;
    friend bool operator==(const ProcessEntry&, const ProcessEntry&) = default;
};

// The identity of the file at the path (links followed); none when it
// cannot be looked at.
std::optional<FileIdentity> IdentifyFile(const char* path);

// The file one line of /proc/<pid>/maps maps ("start-end perms offset
// major:minor inode [path]"); none for an anonymous mapping (inode 0) or a
// line that does not read as one.
std::optional<FileIdentity> ParseMapsLine(std::string_view line);

// The command name and start time from the text of /proc/<pid>/stat; none
// when it does not read.
std::optional<ProcessEntry> ParseProcessStat(pid_t id, std::string_view text);

// The live process with the id when it belongs to this user.
std::optional<ProcessEntry> FindUserProcess(pid_t id);

// This user's processes, this one left out, that map any of the files.
std::vector<ProcessEntry> FindProcessesMapping(const std::vector<FileIdentity>& files);
