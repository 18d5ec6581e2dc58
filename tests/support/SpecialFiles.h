#pragma once
// Files that are no regular files, for tests of what refuses them: a unix
// socket bound at a path (a socket file, which no open() opens).
#include <filesystem>

class BoundUnixSocket {
public:
    explicit BoundUnixSocket(const std::filesystem::path& path);
    ~BoundUnixSocket();
    BoundUnixSocket(const BoundUnixSocket&) = delete;
    BoundUnixSocket& operator=(const BoundUnixSocket&) = delete;

    // False when the socket could not be made or bound (the path too long).
    bool IsBound() const { return bound_; }

private:
    int socket_ = -1;
    bool bound_ = false;
};
