#pragma once
// The adapter of a behavior: the behavior file codec sets and reads the
// script, version, name and parameters through it.
#include "Core/Component/BehaviorParamRecord.h"
#include "Core/Component/ComponentAdapter.h"

class CBehavior;

class CBehaviorAdapter : public CComponentAdapter {
public:
    explicit CBehaviorAdapter(CBehavior* component);

    virtual WideString GetScript();
    virtual void SetScript(const WideString& script);
    virtual int32_t GetVersion();
    virtual void SetVersion(int32_t version);
    virtual WideString GetBehaviorName();
    virtual void ClearParameters();
    // The parameter built from the record, with its value read from the
    // record's text, kept by the behavior under its name.
    virtual void SetParameter(const BehaviorParamRecord& record);
    virtual int32_t GetParameterCount();
    // By name order; an index past the last leaves the record untouched
    // and answers false.
    virtual bool GetParameter(int32_t index, BehaviorParamRecord& record);

    CBehavior* GetBehavior() const noexcept { return typed_; }

private:
    CBehavior* typed_;
};
