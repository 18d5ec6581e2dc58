#pragma once
// Outgoing interfaces: an object's connection points, through which
// listeners (sinks) connect to its events. Events are fired by calling
// Invoke on each sink's IDispatch.
#include "Platform/Com/ComPtr.h"
#include "Platform/Com/Dispatch.h"

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>
#include <vector>

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(Guid* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // Connects a sink; *cookie names the connection for Unadvise.
    virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(uint32_t cookie) = 0;
};

struct IConnectionPointContainer : IUnknown {
    // CONNECT_E_NOCONNECTION when the object has no point for that interface.
    virtual HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** point) = 0;
};

inline const Guid IID_IConnectionPoint{0x7C0D0010, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};
inline const Guid IID_IConnectionPointContainer{0x7C0D0011, 0x43A15E20, 0x8A1C6B2D, 0x3F90E457};

// The connection point of one event interface, held inside its container
// object: its references are the container's (AddRef and Release go to the
// container), so a point handed out keeps the container alive.
//
// Advise takes the sink's event interface, else its IDispatch
// (CONNECT_E_CANNOTCONNECT when it has neither, E_POINTER for null);
// cookies start at 1 and are never reused; Unadvise of a cookie not
// connected answers CONNECT_E_NOCONNECTION.
class ConnectionPoint final : public IConnectionPoint {
public:
    // eventIid must outlive the point (a table's identifier).
    ConnectionPoint(IConnectionPointContainer& container, const Guid& eventIid) noexcept;
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(const Guid& iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT GetConnectionInterface(Guid* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override;
    HRESULT Unadvise(uint32_t cookie) override;

    const Guid& EventInterface() const noexcept { return eventIid_; }
    // Calls Invoke on every connected sink in connection order with the
    // event's id, LOCALE_USER_DEFAULT, DISPATCH_METHOD and the arguments
    // (given in declared order, passed last first); results are ignored. A
    // sink disconnected during the firing (by itself or by another sink) is
    // not called after that; one connected during it gets the next event.
    // Nothing a sink throws escapes.
    void Fire(DISPID event, std::span<const VARIANT> arguments);
    void Fire(DISPID event, std::initializer_list<Variant> arguments);
    // Drops every connection (the control's shutdown).
    void DisconnectAll();
    size_t ConnectionCount() const;

private:
    struct Connection {
        uint32_t cookie;
        ComPtr<IDispatch> sink;
    };

    bool IsConnected(uint32_t cookie) const;

    IConnectionPointContainer& container_;
    const Guid& eventIid_;
    mutable std::mutex mutex_;
    std::vector<Connection> connections_;
    uint32_t nextCookie_ = 1;
};
