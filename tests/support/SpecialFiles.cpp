/*
 * Binds a stream socket to a path and holds it for the object's lifetime. Closing the descriptor
 * does not remove the socket file.
 */
#include "tests/support/SpecialFiles.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

BoundUnixSocket::BoundUnixSocket(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminator must fit too: in Linux's 108-byte sun_path a path of 107 characters fits, one
    // of 108 does not.
    if (text.size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bound_ = socket_ >= 0 && ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

BoundUnixSocket::~BoundUnixSocket()
{
    if (socket_ >= 0)
        ::close(socket_);
}
