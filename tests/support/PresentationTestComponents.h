#pragma once
// Components for the presentation and library tests: one that may report a
// shared buffer, one whose update does what a test needs (unbalance the
// walk, raise), and a scope that makes the component factory build them for
// a type code.
#include "Core/Component/ComponentCreator.h"
#include "tests/support/TestComponents.h"

#include <functional>

class BufferedTestAsset : public TestAsset {
public:
    explicit BufferedTestAsset(uint32_t typeCode) : TestAsset(typeCode, u"Buffered") {}
    void CopyFrom(const CAsset* other) override;
    bool HasSharedBuffer() const override { return hasBuffer; }
    void GetSharedBufferGuid(Guid& guid) const override { guid = bufferId; }
    void SetSharedBufferGuid(const Guid& guid) override { bufferId = guid; }

    bool hasBuffer = false;
    Guid bufferId;
};

class ScriptedUpdateAsset : public TestAsset {
public:
    explicit ScriptedUpdateAsset(uint32_t typeCode) : TestAsset(typeCode, u"Scripted") {}
    bool Update(FrameContext& frame) override;

    std::function<void(FrameContext&)> onUpdate;
};

// While it lives, the factory makes BufferedTestAsset components (with
// `hasBuffer` as given) for the code.
class ScopedBufferedCreator : private ComponentCreator {
public:
    ScopedBufferedCreator(uint32_t typeCode, bool hasBuffer);
    ~ScopedBufferedCreator() override;
    ScopedBufferedCreator(const ScopedBufferedCreator&) = delete;
    ScopedBufferedCreator& operator=(const ScopedBufferedCreator&) = delete;

    int32_t made = 0;

private:
    CAsset* Create(void*) override;

    uint32_t typeCode_;
    bool hasBuffer_;
    ComponentCreator* previous_;
};
