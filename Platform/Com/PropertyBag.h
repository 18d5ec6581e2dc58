#pragma once
// Named values for a control's persistence: IPropertyBag, through which a
// page hands its parameters, IPersistPropertyBag, through which the control
// reads them, and an in-memory bag with length and type checks.
#include "Platform/Com/ComPtr.h"
#include "Platform/Com/Variant.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

// Error logs are never kept here: callers pass null.
struct IErrorLog;

struct IPropertyBag : IUnknown {
    // value->vt on entry is the type wanted (VT_EMPTY: as stored); on
    // success value holds a copy the caller clears.
    virtual HRESULT Read(const char16_t* name, VARIANT* value, IErrorLog* log) = 0;
    virtual HRESULT Write(const char16_t* name, VARIANT* value) = 0;
};

// The names a bag holds, for a reader that wants to know what it was given
// beyond the names it reads.
struct IPropertyBagNames : IUnknown {
    // S_OK with the name at `index`, in the bag's order (the caller frees
    // it); S_FALSE and no name past the last.
    virtual HRESULT GetName(uint32_t index, BSTR* name) = 0;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(Guid* clsid) = 0;
};

struct IPersistPropertyBag : IPersist {
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag* bag, IErrorLog* log) = 0;
    virtual HRESULT Save(IPropertyBag* bag, int32_t clearDirty, int32_t saveAll) = 0;
};

inline const Guid IID_IPropertyBag{0x7C0D0020, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IPersist{0x7C0D0021, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IPersistPropertyBag{0x7C0D0022, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IPropertyBagNames{0x7C0D0023, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};

// The bag's limits: a name's length, a text value's length (code units)
// and the number of values.
constexpr size_t kMaxPropertyNameLength = 256;
constexpr uint32_t kMaxPropertyTextLength = 64 * 1024;
constexpr size_t kMaxPropertyCount = 256;

// Values by name, names compared without case (ASCII letters). Holds only
// plain values: VT_EMPTY, the numbers, VT_BOOL, VT_ERROR and VT_BSTR.
// - Write: E_POINTER for null arguments; E_INVALIDARG for an empty name, a
//   name longer than kMaxPropertyNameLength, a text longer than
//   kMaxPropertyTextLength or a new name beyond kMaxPropertyCount;
//   DISP_E_BADVARTYPE for objects, references and types not held here. A
//   name written again is replaced.
// - Read: E_POINTER for null arguments; E_INVALIDARG for a name not in the
//   bag; otherwise a copy converted to the wanted type (the conversion's
//   error when it does not convert, value then unchanged).
class PropertyBag final : public IPropertyBag, public IPropertyBagNames {
public:
    static ComPtr<PropertyBag> Create();

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT Read(const char16_t* name, VARIANT* value, IErrorLog* log) override;
    HRESULT Write(const char16_t* name, VARIANT* value) override;
    // In name order, each name as last written.
    HRESULT GetName(uint32_t index, BSTR* name) override;

    size_t Count() const;
    // Each value in name order (the name as last written).
    void ForEach(const std::function<void(std::u16string_view name, const VARIANT& value)>& visit) const;

private:
    friend class ::ComRefCount;
    PropertyBag() = default;
    ~PropertyBag() = default;

    struct Entry {
        std::u16string name;
        Variant value;
    };

    ComRefCount references_;
    mutable std::mutex mutex_;
    std::map<std::u16string, Entry> values_;  // by the lower-cased name
};
