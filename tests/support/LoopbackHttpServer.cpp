#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr int kPollSliceMs = 50;
constexpr size_t kMaxRequestBytes = 16 * 1024;
constexpr auto kMaxRequestWait = std::chrono::seconds(5);
constexpr auto kMaxSendWait = std::chrono::seconds(10);

const char* ReasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

sockaddr_in LoopbackAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int BindLoopback(uint16_t& port)
{
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(handle);
        throw std::runtime_error("bind failed");
    }
    port = ntohs(address.sin_port);
    return handle;
}

} // namespace

LoopbackHttpServer::Reply LoopbackHttpServer::Body(std::string body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Redirect(std::string location, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Stalling(std::string body, size_t sentBeforeStall)
{
    Reply reply = Body(std::move(body));
    reply.pieceSize = sentBeforeStall;
    // Far past any test's patience; the wait ends when the server stops.
    reply.pauseBetweenPieces = std::chrono::hours(1);
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    // Requests to this server must never go through a proxy the environment names.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    listener_ = BindLoopback(port_);
    if (::listen(listener_, 16) != 0) {
        ::close(listener_);
        throw std::runtime_error("listen failed");
    }
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    acceptThread_.join();
    ::close(listener_);
    // No new connection threads start once the accept loop has ended.
    for (auto& connection : connections_)
        connection.join();
}

void LoopbackHttpServer::Serve(const std::string& path, Reply reply)
{
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

std::string LoopbackHttpServer::UrlFor(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::GetRequests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

uint16_t LoopbackHttpServer::FindClosedPort()
{
    uint16_t port = 0;
    ::close(BindLoopback(port));
    return port;
}

void LoopbackHttpServer::AcceptLoop()
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, kPollSliceMs) <= 0)
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, connection] { HandleConnection(connection); });
    }
}

void LoopbackHttpServer::HandleConnection(int connection)
{
    Request request;
    if (ReceiveRequest(connection, request)) {
        Reply reply = ReplyFor(request.target);
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonFor(reply.status) + "\r\n";
        head += "Content-Length: " + std::to_string(reply.announcedLength.value_or(reply.body.size())) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";

        bool going = WaitUnlessStopping(reply.delayBeforeHeaders) && SendAll(connection, head)
            && WaitUnlessStopping(reply.delayBeforeBody);
        const size_t piece = reply.pieceSize > 0 ? reply.pieceSize : reply.body.size();
        for (size_t at = 0; going && at < reply.body.size(); at += piece) {
            if (at > 0)
                going = WaitUnlessStopping(reply.pauseBetweenPieces);
            going = going && SendAll(connection, std::string_view(reply.body).substr(at, piece));
        }
        ::shutdown(connection, SHUT_WR);
    }
    ::close(connection);
}

bool LoopbackHttpServer::ReceiveRequest(int connection, Request& request)
{
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + kMaxRequestWait;
    size_t headEnd = std::string::npos;
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        if (received.size() > kMaxRequestBytes || std::chrono::steady_clock::now() > deadline)
            return false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return false;
        }
        pollfd waiting{connection, POLLIN, 0};
        if (::poll(&waiting, 1, kPollSliceMs) <= 0)
            continue;
        char chunk[2048];
        const ssize_t count = ::recv(connection, chunk, sizeof chunk, 0);
        if (count <= 0)
            return false;
        received.append(chunk, static_cast<size_t>(count));
        // Anything but a request line (a TLS hello, say) is dropped at once.
        if (received[0] < 'A' || received[0] > 'Z')
            return false;
    }
    const size_t lineEnd = received.find("\r\n");
    const std::string line = received.substr(0, lineEnd);
    const size_t firstSpace = line.find(' ');
    const size_t secondSpace = line.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return false;
    request.method = line.substr(0, firstSpace);
    request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.headers = received.substr(lineEnd + 2, headEnd - lineEnd - 2);
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    return true;
}

bool LoopbackHttpServer::SendAll(int connection, std::string_view bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + kMaxSendWait;
    while (!bytes.empty()) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return false;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pollfd waiting{connection, POLLOUT, 0};
        if (::poll(&waiting, 1, kPollSliceMs) <= 0)
            continue;
        const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool LoopbackHttpServer::WaitUnlessStopping(Milliseconds duration)
{
    std::unique_lock lock(mutex_);
    return !stopSignal_.wait_for(lock, duration, [this] { return stopping_; });
}

LoopbackHttpServer::Reply LoopbackHttpServer::ReplyFor(const std::string& target)
{
    std::lock_guard lock(mutex_);
    const auto found = replies_.find(target);
    return found != replies_.end() ? found->second : Body("not found", 404);
}
