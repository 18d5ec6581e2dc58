#pragma once
// Reads the header of a presentation or project file, then runs the body
// parser of the file's id encoding over the rest.
#include <cstdint>

class DataInputStream;
class IParseSink;

class QVFileParser {
public:
    QVFileParser() = default;
    virtual ~QVFileParser() = default;

    void ReadHeader(DataInputStream& stream);
    // Reports the body to the sink and finishes it; an exception ends the
    // parse at once, without Finish.
    void Parse(DataInputStream& stream, IParseSink& sink);

    bool IsOlderVersion() const noexcept { return olderVersion_; }
    uint32_t GetFlags() const noexcept { return flags_; }
    uint32_t GetIdEncoding() const noexcept { return idEncoding_; }
    uint32_t GetRecordCount() const noexcept { return recordCount_; }
    uint32_t GetTotalRecords() const noexcept { return totalRecords_; }
    uint32_t GetVersion() const noexcept { return version_; }

private:
    void ExpectTag(DataInputStream& stream, uint16_t tag, int32_t line);

    bool olderVersion_ = false;
    uint32_t flags_ = 0;
    uint32_t idEncoding_ = 0;
    uint32_t recordCount_ = 0;
    uint32_t totalRecords_ = 0;
    uint32_t version_ = 0;
};
