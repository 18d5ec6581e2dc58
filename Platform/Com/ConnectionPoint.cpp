/*
 * Keeps the sinks connected to one event interface, each under a cookie, and passes events on to
 * them. The mutex guards the list and the next cookie, but it is free while a sink's Invoke runs,
 * so a sink may connect or disconnect from inside an event. Firing therefore works on a copy of
 * the list and looks each cookie up again before its call. The point has no reference count of its
 * own and relies on its container for its lifetime.
 */
#include "Platform/Com/ConnectionPoint.h"

#include "Platform/Com/ComResults.h"

#include <algorithm>
#include <limits>

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& container, const Guid& eventIid) noexcept
    : container_(container), eventIid_(eventIid)
{
}

ConnectionPoint::~ConnectionPoint() = default;

HRESULT ConnectionPoint::QueryInterface(const Guid& iid, void** object)
{
    // Only the point's own interface and IUnknown are answered; the container is reached through
    // GetConnectionPointContainer.
    return QueryInterfaceFrom(iid, object, {{&IID_IConnectionPoint, static_cast<IConnectionPoint*>(this)}});
}

uint32_t ConnectionPoint::AddRef()
{
    return container_.AddRef();
}

uint32_t ConnectionPoint::Release()
{
    return container_.Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(Guid* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = eventIid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    // The caller receives a counted reference and must release it.
    container_.AddRef();
    *container = &container_;
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, uint32_t* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    // Declared before the lock, so when the limit is reached the mutex is freed first and the sink
    // released after it.
    ComPtr<IDispatch> dispatch;
    // The answer is stored as an IDispatch pointer without conversion, so the event interface must
    // derive from IDispatch.
    if (FAILED(sink->QueryInterface(eventIid_, dispatch.PutVoid())) &&
        FAILED(sink->QueryInterface(IID_IDispatch, dispatch.PutVoid())))
        return CONNECT_E_CANNOTCONNECT;
    std::lock_guard lock(mutex_);
    // The largest value is never handed out, so the counter cannot wrap round to 0 or to a used
    // cookie; the last one given is 4294967294.
    if (nextCookie_ == std::numeric_limits<uint32_t>::max())
        return CONNECT_E_ADVISELIMIT;
    try {
        // The counter moves on only after this succeeds, so a failed connection uses up no cookie
        // and leaves the caller's at 0.
        connections_.push_back({nextCookie_, std::move(dispatch)});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *cookie = nextCookie_++;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie)
{
    ComPtr<IDispatch> released;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(connections_.begin(), connections_.end(),
                                        [cookie](const Connection& connection) { return connection.cookie == cookie; });
        if (found == connections_.end())
            return CONNECT_E_NOCONNECTION;
        // Moving the sink out first leaves erase with an empty pointer, so no Release happens
        // under the lock.
        released = std::move(found->sink);
        connections_.erase(found);
    }
    // The sink's last reference goes outside the lock: its destructor may
    // call back.
    return S_OK;
}

bool ConnectionPoint::IsConnected(uint32_t cookie) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(connections_.begin(), connections_.end(),
                       [cookie](const Connection& connection) { return connection.cookie == cookie; });
}

void ConnectionPoint::Fire(DISPID event, std::span<const VARIANT> arguments)
{
    // Events are fired from message handlers: nothing a sink does escapes.
    try {
        std::vector<Connection> sinks;
        {
            std::lock_guard lock(mutex_);
            // The copies hold references, so a sink that disconnects during its own call stays
            // alive until the firing ends.
            sinks = connections_;
        }
        for (const Connection& connection : sinks) {
            // With cookies 1, 2 and 3, if sink 1 disconnects 2, then 2 is skipped and 3 is still
            // called.
            if (!IsConnected(connection.cookie))
                continue;
            // Each sink gets its own copy, last argument first.
            std::vector<Variant> reversed(arguments.rbegin(), arguments.rend());
            // Arguments a, b, c arrive as c, b, a with a count of 3; an event without arguments
            // passes a null array and 0.
            DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                              static_cast<uint32_t>(reversed.size()), 0};
            Variant ignored;
            try {
                connection.sink->Invoke(event, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &ignored,
                                        nullptr, nullptr);
            } catch (...) {
                // The next sink still hears the event.
            }
        }
    } catch (...) {
        // Out of memory for the copies: the event is dropped.
    }
}

void ConnectionPoint::Fire(DISPID event, std::initializer_list<Variant> arguments)
{
    // Plain views of the caller's values, which outlive the call.
    std::vector<VARIANT> views(arguments.begin(), arguments.end());
    Fire(event, std::span<const VARIANT>(views));
}

void ConnectionPoint::DisconnectAll()
{
    std::vector<Connection> released;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the list under the lock, and the sinks are released when the local
        // goes, after the lock. A firing in progress no longer finds their cookies and skips those
        // not yet called.
        released.swap(connections_);
    }
}

size_t ConnectionPoint::ConnectionCount() const
{
    std::lock_guard lock(mutex_);
    return connections_.size();
}
