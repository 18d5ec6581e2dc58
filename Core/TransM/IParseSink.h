#pragma once
// What the presentation file reader reports while it walks a file's body.
#include "Core/Utility/DataValueRef.h"

#include <cstdint>
#include <memory>
#include <utility>

class IProgressListener {
public:
    virtual ~IProgressListener() = default;
    virtual void OnProgress(uint32_t count, uint32_t total) = 0;
};

class IParseSink : public IProgressListener {
public:
    // Records read so far and the file's total (0 when the file gives none).
    void OnProgress(uint32_t count, uint32_t total) override = 0;
    // An element (with the child count of its payload) or a property
    // element (child count 0) begins.
    virtual void StartElement(uint16_t tag, uint32_t childCount) = 0;
    // The innermost open element ends.
    virtual void EndElement(uint16_t tag) = 0;
    // One value record of the innermost open element; the sink owns the value.
    virtual void Attribute(uint16_t tag, std::unique_ptr<DataValueRef> value) = 0;
    // The same, with the value handed over in place: what the reader calls.
    // A sink that keeps every value takes them here without a holder of
    // their own each.
    virtual void AttributeValue(uint16_t tag, DataValueRef&& value)
    {
        Attribute(tag, std::make_unique<DataValueRef>(std::move(value)));
    }
    // The body has been read completely.
    virtual void Finish() = 0;
};
