/*
 * Reads presentation bytes into a canonical form, writes a form back to bytes, both through the
 * engine's classes, and compares two forms. SameForm runs a FormComparison, which goes down both
 * trees in step and stops at the first difference, leaving its path and reason in failure. The id
 * pairs found on the way are shared by the whole walk, so an id must have the same partner
 * wherever it appears as an attribute.
 */
#include "tests/support/PresentationFiles.h"

#include "Core/TransM/CanonicalFormBuilder.h"
#include "Core/TransM/CanonicalFormWalker.h"
#include "Core/TransM/QVFileParser.h"
#include "Core/TransM/QXInlineIdWriter.h"
#include "Core/TransM/TagConverter.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryBlockStream.h"
#include "IO/OwnedMemoryBlock.h"
#include "tests/support/TestPrinters.h"

#include <map>
#include <sstream>

std::unique_ptr<CanonicalForm> ReadPresentationBytes(const std::vector<uint8_t>& bytes)
{
    BufferedMemoryReader memory;
    // The reader is given the address of the caller's bytes, which outlive it in this function.
    memory.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    DataInputStream stream(&memory);
    const TagConverter converter;
    std::unique_ptr<CanonicalForm> form;
    CanonicalFormBuilder builder(form, converter, nullptr);
    QVFileParser parser;
    // The header has to be read before the body, because both calls take their bytes in turn from
    // the same stream.
    parser.ReadHeader(stream);
    parser.Parse(stream, builder);
    return form;
}

std::vector<uint8_t> WritePresentationBytes(CFBase& root, uint32_t idEncoding)
{
    MemoryBlockStream sink;
    DataOutputStream output;
    const TagConverter converter;
    std::unique_ptr<QXWriter> writer;
    // Any value other than the inline encoding selects the writer with the id table.
    if (idEncoding == kIdEncodingInline)
        writer = std::make_unique<QXInlineIdWriter>(&sink, &output, u"TUVIK");
    else
        writer = std::make_unique<QXWriter>(&sink, &output, u"TUVIK");
    // The walk must be finished before the buffer is detached, since it is what fills the sink
    // through the writer.
    CanonicalFormWalker(*writer, converter).Walk(root);
    unsigned char* data = nullptr;
    uint32_t size = 0;
    sink.DetachBuffer(&data, &size);
    // The detached block now belongs to this function, so its content is copied out before the
    // block is released.
    std::vector<uint8_t> bytes(data, data + size);
    OwnedMemoryBlock::Free(data);
    return bytes;
}

namespace {

class FormComparison {
public:
    // The path names the place by child indexes: "root/0/2" is the third child of the root's first
    // child.
    bool Compare(CFBase& expected, CFBase& actual, const std::string& path)
    {
        if (expected.GetType() != actual.GetType())
            return Fail(path, "element type " + std::to_string(expected.GetType()) + " vs " +
                                  std::to_string(actual.GetType()));
        int32_t expectedCount = 0, actualCount = 0, expectedPending = 0, actualPending = 0;
        expected.GetChildCount(&expectedCount);
        actual.GetChildCount(&actualCount);
        expected.GetPendingChildCount(&expectedPending);
        actual.GetPendingChildCount(&actualPending);
        // Equal counts are settled before the loop below, so each index it uses exists in both
        // trees.
        if (expectedCount != actualCount || expectedPending != actualPending)
            return Fail(path, "child counts differ");
        if (!CompareAttributes(expected, actual, path) || !CompareParameters(expected, actual, path))
            return false;
        for (int32_t i = 0; i < expectedCount; ++i)
            if (!Compare(*expected.GetChild(i), *actual.GetChild(i), path + "/" + std::to_string(i)))
                return false;
        return true;
    }

    std::string failure;

private:
    bool Fail(const std::string& path, const std::string& what)
    {
        // A false result goes straight up through the callers, so the first difference is the one
        // reported.
        failure = path + ": " + what;
        return false;
    }

    // Ids are equal when they are bound to each other, both ways.
    bool SameId(const Guid& expected, const Guid& actual)
    {
        // emplace leaves an existing entry alone, so the first meeting binds two ids and later
        // ones are checked against that. After A is paired with X, A with Y fails in the forward
        // map, and B with X fails in the backward map, which still holds A. One map alone would
        // let two ids share a partner.
        const auto forward = forward_.emplace(expected, actual).first;
        const auto backward = backward_.emplace(actual, expected).first;
        return forward->second == actual && backward->second == expected;
    }

    bool CompareAttributes(CFBase& expected, CFBase& actual, const std::string& path)
    {
        int32_t expectedCount = 0, actualCount = 0;
        expected.GetAttributeCount(&expectedCount);
        actual.GetAttributeCount(&actualCount);
        if (expectedCount != actualCount)
            return Fail(path, "attribute counts " + std::to_string(expectedCount) + " vs " +
                                  std::to_string(actualCount));
        for (int32_t i = 0; i < expectedCount; ++i) {
            int32_t expectedId = 0, actualId = 0;
            // Attributes are matched by position, so the same attributes in another order count as
            // a difference.
            DataValueRef& a = expected.GetAttributeAt(i, expectedId);
            DataValueRef& b = actual.GetAttributeAt(i, actualId);
            const std::string where = "attribute " + std::to_string(expectedId);
            if (expectedId != actualId)
                return Fail(path, "attribute ids " + std::to_string(expectedId) + " vs " + std::to_string(actualId));
            if (a.GetKind() != b.GetKind())
                return Fail(path, where + " kind " + std::to_string(a.GetKind()) + " vs " +
                                      std::to_string(b.GetKind()));
            // The kinds are known to be equal here, so testing one side is enough to choose the id
            // comparison for both.
            const bool same = a.GetKind() == kDataKindGuid ? SameId(a.AsGuid(), b.AsGuid()) : a.Equals(b);
            if (!same)
                return Fail(path, where + " value differs");
        }
        return true;
    }

    bool CompareParameters(CFBase& expected, CFBase& actual, const std::string& path)
    {
        int32_t expectedCount = 0, actualCount = 0;
        expected.GetParameterCount(&expectedCount);
        actual.GetParameterCount(&actualCount);
        if (expectedCount != actualCount)
            return Fail(path, "parameter counts differ");
        for (int32_t i = 0; i < expectedCount; ++i) {
            WideString expectedName, actualName;
            CBVSParam& a = expected.GetParameterAt(i, expectedName);
            CBVSParam& b = actual.GetParameterAt(i, actualName);
            // Parameter values are compared with Equals alone and do not take part in the id
            // pairing.
            if (expectedName != actualName || a.GetType() != b.GetType() || !a.GetValue().Equals(b.GetValue()))
                return Fail(path, "parameter " + std::to_string(i) + " differs");
        }
        return true;
    }

    std::map<Guid, Guid> forward_;
    std::map<Guid, Guid> backward_;
};

} // namespace

::testing::AssertionResult SameForm(CFBase& expected, CFBase& actual)
{
    // A new comparison for each call, so id pairs from one pair of forms do not affect the next.
    FormComparison comparison;
    if (comparison.Compare(expected, actual, "root"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << comparison.failure;
}
