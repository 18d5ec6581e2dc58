/*
 * Test components, and a creator that takes over one type code in the registry while it lives. Its
 * constructor keeps the entry it replaces and its destructor puts that back, so scopes for the
 * same code must end in reverse order.
 */
#include "tests/support/PresentationTestComponents.h"

void BufferedTestAsset::CopyFrom(const CAsset* other)
{
    TestAsset::CopyFrom(other);
    // A source of another type leaves the buffer fields unchanged.
    if (const auto* buffered = dynamic_cast<const BufferedTestAsset*>(other)) {
        hasBuffer = buffered->hasBuffer;
        bufferId = buffered->bufferId;
    }
}

bool ScriptedUpdateAsset::Update(FrameContext& frame)
{
    const bool result = TestAsset::Update(frame);
    // Runs after the base update, whose result is returned whatever the hook does.
    if (onUpdate)
        onUpdate(frame);
    return result;
}

// The base registers under code 0, which is no component type; the entry
// goes with the scope.
ScopedBufferedCreator::ScopedBufferedCreator(uint32_t typeCode, bool hasBuffer)
    : ComponentCreator(0), typeCode_(typeCode), hasBuffer_(hasBuffer),
      previous_(ComponentCreatorRegistry::Replace(typeCode, this))
{
}

ScopedBufferedCreator::~ScopedBufferedCreator()
{
    ComponentCreatorRegistry::Replace(typeCode_, previous_);
    // Cleared only if still this creator's, so a later entry survives.
    if (ComponentCreatorRegistry::Find(0) == this)
        ComponentCreatorRegistry::Replace(0, nullptr);
}

CAsset* ScopedBufferedCreator::Create(void*)
{
    ++made;
    auto* component = new BufferedTestAsset(typeCode_);
    component->hasBuffer = hasBuffer_;
    return component;
}
