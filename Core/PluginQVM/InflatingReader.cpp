/*
 * Inflates zlib data from an input stream piece by piece, so the compressed data is never held
 * whole. Read fills the caller's buffer by repeated Steps, and Step calls Refill when zlib has
 * used up its input. Callers take what they need with Read and then call Finish to run to the end
 * of the zlib stream.
 */
#include "Core/PluginQVM/InflatingReader.h"

#include "Common/Code/QVExceptionClass.h"
#include "IO/InputStream.h"

#include <algorithm>
#include <string>

namespace {
constexpr const char16_t* kInflatingReaderSource = u"Core\\PluginQVM\\InflatingReader";
constexpr uint32_t kPieceBytes = 64u << 10;
// Output is asked for in one call where it can be: zlib copies only the
// last call's output into its window.
constexpr size_t kLargestOutput = 1u << 30;

[[noreturn]] void Fail(int32_t line) { ThrowQVException(kInflatingReaderSource, line, E_FAIL); }
[[noreturn]] void Fail(int32_t line, const std::string& why)
{
    RaiseQVException(kInflatingReaderSource, line, E_FAIL, 1, WideString(why.c_str()));
}
} // namespace

InflatingReader::InflatingReader(InputStream& input, uint64_t compressedBytes, uint64_t inflatedLimit)
    : input_(input), compressed_(compressedBytes), inflatedLimit_(inflatedLimit),
      piece_(std::make_unique<uint8_t[]>(kPieceBytes))
{
    if (inflateInit(&stream_) != Z_OK)
        Fail(__LINE__);
}

InflatingReader::~InflatingReader() { inflateEnd(&stream_); }

void InflatingReader::Read(void* out, size_t count)
{
    // Comparing with what is left, instead of adding count to the total, avoids an overflow for a
    // huge count.
    if (count > inflatedLimit_ - stream_.total_out)
        Fail(__LINE__);
    auto* at = static_cast<uint8_t*>(out);
    while (count > 0) {
        if (ended_)
            Fail(__LINE__);
        const auto piece = static_cast<uInt>(std::min<size_t>(count, kLargestOutput));
        stream_.next_out = at;
        stream_.avail_out = piece;
        Step();
        const size_t produced = piece - stream_.avail_out;
        at += produced;
        count -= produced;
    }
}

void InflatingReader::Finish()
{
    // The leftover output is thrown away; running on to the end makes zlib verify its checksum
    // over the data.
    uint8_t sink[4096];
    while (!ended_) {
        stream_.next_out = sink;
        stream_.avail_out = sizeof sink;
        Step();
        if (stream_.total_out > inflatedLimit_)
            Fail(__LINE__);
    }
}

void InflatingReader::Step()
{
    // Refill overwrites the piece zlib reads from, so it must wait until all of it is used.
    if (stream_.avail_in == 0)
        Refill();
    // With no input left this answers Z_BUF_ERROR: the stream ended early.
    const int result = inflate(&stream_, Z_NO_FLUSH);
    if (result == Z_STREAM_END)
        ended_ = true;
    else if (result == Z_BUF_ERROR)
        Fail(__LINE__, "the compressed mesh data ends early");
    else if (result != Z_OK)
        Fail(__LINE__, std::string("the compressed mesh data is damaged (zlib: ") +
                           (stream_.msg ? stream_.msg : std::to_string(result).c_str()) + ")");
}

void InflatingReader::Refill()
{
    const uint64_t left = compressed_ - taken_;
    if (left == 0)
        return;
    // Never asks for more than the compressed part: 150000 bytes come as 65536, 65536 and 18928,
    // if no read falls short.
    const auto wanted = static_cast<int32_t>(std::min<uint64_t>(left, kPieceBytes));
    const int32_t read = input_.Read(piece_.get(), wanted);
    if (read <= 0)
        Fail(__LINE__, "the compressed mesh data ends early");
    // Counts what arrived, not what was asked for, so a short read is made up by later ones.
    taken_ += static_cast<uint64_t>(read);
    stream_.next_in = piece_.get();
    stream_.avail_in = static_cast<uInt>(read);
}
