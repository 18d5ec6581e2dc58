#pragma once
// What every instance of one behavior library item shares: the script text,
// the behavior's name and version and its parameter definitions.
#include "Common/Code/WideString.h"
#include "Core/Component/SharedBuffer.h"
#include "Core/Utility/BVSParam.h"

#include <map>

class CBehaviorBuffer : public CSharedBuffer {
public:
    using ParameterMap = std::map<WideString, CBVSParam>;

    CBehaviorBuffer() : CSharedBuffer(kBehavior) {}

    virtual HRESULT SetScriptText(const char16_t* text);
    void SetScriptText(const WideString& text) { scriptText_ = text; }
    virtual const WideString& GetScriptText() const { return scriptText_; }
    virtual HRESULT SetVersion(int32_t value);
    // A null out pointer raises 0x80045849.
    virtual HRESULT GetVersion(int32_t* value) const;
    virtual void SetName(const WideString& text) { behaviorName_ = text; }
    virtual WideString GetName() const { return behaviorName_; }
    virtual void AssignParameters(const ParameterMap& parameters) { parameters_ = parameters; }
    virtual const ParameterMap& GetParameters() const { return parameters_; }
    // Replaces an entry of the same name.
    virtual void AddParameter(const WideString& name, const CBVSParam& parameter);
    virtual void RemoveParameter(const WideString& name) { parameters_.erase(name); }
    uint64_t GetDecodedBytes() const override
    {
        return (uint64_t{static_cast<uint32_t>(scriptText_.GetLength())} +
                static_cast<uint32_t>(behaviorName_.GetLength())) * sizeof(char16_t);
    }
    virtual void ClearParameters() { parameters_.clear(); }

private:
    WideString scriptText_;
    WideString behaviorName_;
    ParameterMap parameters_;
    int32_t version_ = 2;
};
