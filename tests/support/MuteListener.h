#pragma once
// A loopback port whose connections the kernel accepts and nobody answers:
// a request, or a TLS handshake, there waits until the client gives up.
#include <cstdint>
#include <string>

class MuteListener {
public:
    MuteListener();
    ~MuteListener();
    MuteListener(const MuteListener&) = delete;
    MuteListener& operator=(const MuteListener&) = delete;

    uint16_t Port() const { return port_; }
    // "https://127.0.0.1:PORT" followed by the path.
    std::string HttpsUrlFor(const std::string& path) const;

private:
    int handle_ = -1;
    uint16_t port_ = 0;
};
