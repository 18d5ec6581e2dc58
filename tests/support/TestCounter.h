#pragma once
// A small dual-interface class on the COM layer, for its tests and the test
// server: a counter with a label, methods of every argument type the tables
// take, and an event interface fired through a connection point.
#include "Platform/Com/ClassFactory.h"
#include "Platform/Com/ConnectionPoint.h"
#include "Platform/Com/DispatchTable.h"
#include "Platform/Com/TypeLibraryRegistration.h"

#include <string>

inline const Guid IID_ITestCounter{0x5E1A0001, 0x4B7C1D2E, 0x9F806A5B, 0x1C2D3E4F};
inline const Guid DIID_TestCounterEvents{0x5E1A0002, 0x4B7C1D2E, 0x9F806A5B, 0x1C2D3E4F};
inline const Guid CLSID_TestCounter{0x5E1A0003, 0x4B7C1D2E, 0x9F806A5B, 0x1C2D3E4F};
inline const Guid LIBID_TestCounter{0x5E1A0004, 0x4B7C1D2E, 0x9F806A5B, 0x1C2D3E4F};

// The dispatch ids.
enum TestCounterDispatchId : DISPID {
    kCounterAdd = 1,
    kCounterTotal = 2,
    kCounterLabel = 3,
    kCounterJoin = 4,
    kCounterEcho = 5,
    kCounterReset = 6,
    kCounterFail = 7,  // throws
};
enum TestCounterEventId : DISPID {
    kCounterChanged = 1,  // (long total, BSTR label)
    kCounterResetDone = 2,
};

struct ITestCounter : IDispatch {
    virtual HRESULT add(int32_t amount) = 0;
    virtual HRESULT get_total(int32_t* total) = 0;
};

extern const DispatchInterface kTestCounterInterface;
extern const DispatchInterface kTestCounterEvents;
extern const DispatchClass kTestCounterClass;
extern const TypeLibrary kTestCounterLibrary;

class TestCounter final : public DispatchFromTable<ITestCounter, TestCounter, kTestCounterInterface>,
                          public IConnectionPointContainer,
                          public IProvideClassInfo2 {
public:
    TestCounter();
    // The creator of the class factory.
    static HRESULT Create(const Guid& iid, void** object);
    // Objects alive in this module.
    static int LiveCount();
    // A new counter, held by counter and by the VT_DISPATCH value answered.
    static Variant NewAsVariant(ComPtr<ITestCounter>& counter);

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT add(int32_t amount) override;
    HRESULT get_total(int32_t* total) override;

    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** point) override;
    HRESULT GetClassInfo(ITypeInfo** info) override;
    HRESULT GetGUID(uint32_t kind, Guid* guid) override;

    const std::u16string& Label() const { return label_; }
    void SetLabel(std::u16string_view label) { label_ = label; }
    void Reset();
    ConnectionPoint& Events() { return events_; }

private:
    friend class ::ComRefCount;
    ~TestCounter();

    ComRefCount references_;
    ServerModuleReference module_;
    ConnectionPoint events_;
    int32_t total_ = 0;
    std::u16string label_;
};
