/*
 * Gives the file codec one surface over a behavior, reaching some values through the component and
 * others straight from its shared buffer. Parameters cross as records, converted in both
 * directions by BehaviorParamRecord.
 */
#include "Core/Component/BehaviorAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Behavior.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
AdapterCreatorOf<CBehaviorAdapter, CBehavior> g_adapterCreatorOfBehaviorAdapter(kTypeBehavior);
} // namespace

CBehaviorAdapter::CBehaviorAdapter(CBehavior* component) : CComponentAdapter(component), typed_(component) {}

WideString CBehaviorAdapter::GetScript()
{
    return typed_->GetScriptText();
}

void CBehaviorAdapter::SetScript(const WideString& script)
{
    // Goes to the buffer's WideString overload, as the component's own setter takes a character
    // pointer.
    typed_->GetBuffer()->SetScriptText(script);
}

int32_t CBehaviorAdapter::GetVersion()
{
    return typed_->GetVersion();
}

void CBehaviorAdapter::SetVersion(int32_t version)
{
    typed_->SetVersion(version);
}

WideString CBehaviorAdapter::GetBehaviorName()
{
    return typed_->GetBuffer()->GetName();
}

void CBehaviorAdapter::ClearParameters()
{
    typed_->ClearParameters();
}

void CBehaviorAdapter::SetParameter(const BehaviorParamRecord& record)
{
    // An existing parameter of the same name is replaced, not merged with the record.
    typed_->SetParameter(record.name, record.ToParameter());
}

int32_t CBehaviorAdapter::GetParameterCount()
{
    return static_cast<int32_t>(typed_->GetBuffer()->GetParameters().size());
}

bool CBehaviorAdapter::GetParameter(int32_t index, BehaviorParamRecord& record)
{
    const CBehavior::ParameterMap& parameters = typed_->GetBuffer()->GetParameters();
    if (index < 0 || static_cast<size_t>(index) >= parameters.size())
        return false;
    auto entry = parameters.begin();
    // A map has no random access, so this walks from the start: index 2 of a, b, c takes two steps
    // to reach c. Indexes shift when a parameter is added or removed.
    std::advance(entry, index);
    // The record's name comes from the parameter itself, not from the map key.
    record = BehaviorParamRecord::Of(entry->second);
    return true;
}
