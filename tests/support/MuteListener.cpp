/*
 * Binds a listening socket to a loopback port and never calls accept, so clients can connect but
 * get no reply.
 */
#include "tests/support/MuteListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

MuteListener::MuteListener()
{
    handle_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets the kernel pick a free one, which getsockname reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (handle_ < 0 || ::bind(handle_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(handle_, 16) != 0 || ::getsockname(handle_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // A throwing constructor skips the destructor, so the socket is closed here.
        if (handle_ >= 0)
            ::close(handle_);
        throw std::runtime_error("no loopback listener");
    }
    port_ = ntohs(address.sin_port);
}

MuteListener::~MuteListener()
{
    ::close(handle_);
}

std::string MuteListener::HttpsUrlFor(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}
