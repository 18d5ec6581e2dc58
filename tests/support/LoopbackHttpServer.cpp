/*
 * Listens on a loopback port, gives each accepted connection a thread, reads one request there and
 * plays out the reply configured for its target, with its delays, holds and cuts. The threads
 * share one mutex, which guards the replies, the recorded requests and the stopping and released
 * flags; one condition variable wakes the waits on those flags. Socket work goes in short slices
 * so that a stop is noticed soon. The destructor raises the flag, then joins the accept thread
 * before the connection threads.
 */
#include "tests/support/LoopbackHttpServer.h"

#include "tests/support/TestCertificate.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace {

// The longest a single socket wait lasts before its caller can look at the stopping flag again.
constexpr int kPollSliceMs = 50;
// Checked before each read, so a request head can pass it by up to one chunk of 2048 bytes.
constexpr size_t kMaxRequestBytes = 16 * 1024;
// Applied to the TLS handshake and to the request separately, each with its own deadline.
constexpr auto kMaxRequestWait = std::chrono::seconds(5);
// Counted for each SendAll call, not for the whole reply.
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
    // Port 0 lets the system choose a free port; getsockname then writes the chosen one back into
    // the same address.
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
    // The full length is still announced: with a body of 10 bytes and a count of 4, the client is
    // told 10 and gets 4. The count must lie above zero and below the body's size for a stall to
    // happen, as a piece size of zero sends the body whole.
    Reply reply = Body(std::move(body));
    reply.pieceSize = sentBeforeStall;
    // Far past any test's patience; the wait ends when the server stops.
    reply.pauseBetweenPieces = std::chrono::hours(1);
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Silent()
{
    Reply reply;
    reply.delayBeforeHeaders = std::chrono::hours(1);
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    Start();
}

LoopbackHttpServer::LoopbackHttpServer(const TestCertificate& certificate)
{
    tlsContext_ = SSL_CTX_new(TLS_server_method());
    if (!tlsContext_ || SSL_CTX_use_certificate(tlsContext_, certificate.GetCertificate()) != 1
        || SSL_CTX_use_PrivateKey(tlsContext_, certificate.GetKey()) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed here.
        // Freeing null does nothing.
        SSL_CTX_free(tlsContext_);
        throw std::runtime_error("TLS set-up failed");
    }
    Start();
}

void LoopbackHttpServer::Start()
{
    // Requests to this server must never go through a proxy the environment names.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    listener_ = BindLoopback(port_);
    if (::listen(listener_, 16) != 0) {
        ::close(listener_);
        throw std::runtime_error("listen failed");
    }
    // Started once the socket listens, so a client may connect as soon as the constructor returns;
    // the system queues it until the loop accepts.
    acceptThread_ = std::thread([this] {
        // A client may hang up in the middle of a reply: the TLS layer's
        // write must then fail, not end the test program. The connection
        // threads start from this one and keep its mask.
        sigset_t hangUps;
        sigemptyset(&hangUps);
        sigaddset(&hangUps, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &hangUps, nullptr);
        AcceptLoop();
    });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        // Set under the mutex, so a thread that has just checked the flag and is about to sleep
        // cannot miss the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    acceptThread_.join();
    ::close(listener_);
    // No new connection threads start once the accept loop has ended.
    for (auto& connection : connections_)
        connection.join();
    SSL_CTX_free(tlsContext_);
}

void LoopbackHttpServer::Serve(const std::string& path, Reply reply)
{
    std::lock_guard lock(mutex_);
    // Replaces an earlier reply for the path. Replies already under way go on unchanged, as they
    // work on a copy.
    replies_[path] = std::move(reply);
}

std::string LoopbackHttpServer::UrlFor(std::string_view path) const
{
    // The path must bring its own leading slash.
    return std::string(tlsContext_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::GetRequests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

uint16_t LoopbackHttpServer::FindClosedPort()
{
    // Binding finds a free port, and closing the socket without ever listening leaves it refusing
    // connections.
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
        // A timeout and an error both lead back to the flag check above.
        if (::poll(&waiting, 1, kPollSliceMs) <= 0)
            continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::lock_guard lock(mutex_);
        // Finished threads stay in the list until the destructor joins them.
        connections_.emplace_back([this, connection] { HandleConnection(connection); });
    }
}

bool LoopbackHttpServer::IsStopping()
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool LoopbackHttpServer::Handshake(Link& link)
{
    // Reads and writes give up after a slice, so a stop is seen.
    const timeval slice{0, kPollSliceMs * 1000};
    ::setsockopt(link.socket, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
    ::setsockopt(link.socket, SOL_SOCKET, SO_SNDTIMEO, &slice, sizeof slice);
    link.tls = SSL_new(tlsContext_);
    // A session that fails stays in the link; HandleConnection frees it.
    if (!link.tls || SSL_set_fd(link.tls, link.socket) != 1)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kMaxRequestWait;
    for (;;) {
        const int result = SSL_accept(link.tls);
        if (result == 1)
            return true;
        const int error = SSL_get_error(link.tls, result);
        // Wanting a read or write here means that a slice ran out, so the handshake is tried again
        // until the deadline.
        if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) || IsStopping()
            || std::chrono::steady_clock::now() > deadline)
            return false;
    }
}

int64_t LoopbackHttpServer::ReceiveSome(Link& link, char* buffer, size_t size)
{
    // Bytes the TLS layer has already decrypted no longer show on the socket, so polling then
    // could time out with data at hand.
    if (!link.tls || SSL_pending(link.tls) == 0) {
        pollfd waiting{link.socket, POLLIN, 0};
        if (::poll(&waiting, 1, kPollSliceMs) <= 0)
            return 0;
    }
    if (!link.tls) {
        const ssize_t count = ::recv(link.socket, buffer, size, 0);
        // recv gives 0 when the client has closed; that becomes -1, because 0 means "nothing yet"
        // to the callers.
        return count <= 0 ? -1 : count;
    }
    const int count = SSL_read(link.tls, buffer, static_cast<int>(size));
    if (count > 0)
        return count;
    const int error = SSL_get_error(link.tls, count);
    // A readable socket may hold only part of a TLS record, which yields no bytes yet and is no
    // failure.
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? 0 : -1;
}

int64_t LoopbackHttpServer::SendSome(Link& link, std::string_view bytes)
{
    if (!link.tls) {
        pollfd waiting{link.socket, POLLOUT, 0};
        if (::poll(&waiting, 1, kPollSliceMs) <= 0)
            return 0;
        const ssize_t sent = ::send(link.socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EINTR || errno == EAGAIN ? 0 : -1;
        return sent;
    }
    // No poll is needed first, as the send timeout set in Handshake bounds the write.
    const int sent = SSL_write(link.tls, bytes.data(), static_cast<int>(bytes.size()));
    if (sent > 0)
        return sent;
    const int error = SSL_get_error(link.tls, sent);
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? 0 : -1;
}

void LoopbackHttpServer::HandleConnection(int connection)
{
    Link link;
    link.socket = connection;
    Request request;
    // Without a TLS context the handshake is skipped and link.tls stays null, which is what makes
    // the send and receive helpers use the plain socket.
    if ((!tlsContext_ || Handshake(link)) && ReceiveRequest(link, request)) {
        Reply reply = ReplyFor(request.target);
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonFor(reply.status) + "\r\n";
        // The zero-filled length wins over the announced one, and that over the body's size. A
        // body of 10 bytes announced as 100 promises 100 and ends after 10.
        const uint64_t length = reply.zeroFilledLength.value_or(reply.announcedLength.value_or(reply.body.size()));
        head += "Content-Length: " + std::to_string(length) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto& [name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";

        // Once going turns false, nothing more is sent, but the clean-up below still runs.
        bool going = WaitUnlessHeld(reply, Reply::Hold::BeforeHeaders) && WaitUnlessStopping(reply.delayBeforeHeaders);
        // The step is one byte for a trickling head, otherwise the whole head in one pass.
        const size_t headPiece = reply.pauseBetweenHeadBytes.count() > 0 ? 1 : head.size();
        for (size_t at = 0; going && at < head.size(); at += headPiece) {
            going = SendAll(link, std::string_view(head).substr(at, headPiece))
                && (headPiece == head.size() || WaitUnlessStopping(reply.pauseBetweenHeadBytes));
        }
        going = going && WaitUnlessHeld(reply, Reply::Hold::BeforeBody)
            && WaitUnlessStopping(reply.delayBeforeBody);
        // A reset cuts only what is sent: with 100 bytes and resetAfter 30, the header still says
        // 100 and 30 go out.
        const std::string_view body = std::string_view(reply.body).substr(0, reply.resetAfter.value_or(reply.body.size()));
        // An empty body gives a step of zero, but the loop is then never entered.
        const size_t piece = reply.pieceSize > 0 ? reply.pieceSize : body.size();
        for (size_t at = 0; going && at < body.size(); at += piece) {
            if (at > 0)
                going = WaitUnlessStopping(reply.pauseBetweenPieces);
            // Looked at only between pieces: with pieces of 10 and stallAfter 25, those at 0, 10
            // and 20 go out and the stall comes at 30.
            if (reply.stallAfter && at >= *reply.stallAfter) {
                WaitUnlessStopping(std::chrono::hours(1));
                going = false;
            }
            going = going && SendAll(link, body.substr(at, piece));
        }
        if (going && !reply.resetAfter && reply.zeroFilledLength && *reply.zeroFilledLength > body.size())
            SendZeros(link, *reply.zeroFilledLength - body.size());
        if (reply.resetAfter) {
            // Closed with no lingering: the client hears a reset.
            const linger abrupt{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        } else {
            // The TLS closing message has to go out before the socket's sending side is shut.
            if (link.tls)
                SSL_shutdown(link.tls);
            ::shutdown(connection, SHUT_WR);
        }
    }
    // Frees the session but not the socket, which SSL_set_fd leaves to its owner; hence the
    // separate close.
    SSL_free(link.tls);
    ::close(connection);
}

bool LoopbackHttpServer::ReceiveRequest(Link& link, Request& request)
{
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + kMaxRequestWait;
    size_t headEnd = std::string::npos;
    // The head may arrive in several chunks, so the search runs over all that was received. Bytes
    // after the blank line are ignored.
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        if (received.size() > kMaxRequestBytes || std::chrono::steady_clock::now() > deadline)
            return false;
        if (IsStopping())
            return false;
        char chunk[2048];
        const int64_t count = ReceiveSome(link, chunk, sizeof chunk);
        if (count < 0)
            return false;
        if (count == 0)
            continue;
        received.append(chunk, static_cast<size_t>(count));
        // Anything but a request line (a TLS hello, say) is dropped at once.
        if (received[0] < 'A' || received[0] > 'Z')
            return false;
    }
    const size_t lineEnd = received.find("\r\n");
    const std::string line = received.substr(0, lineEnd);
    const size_t firstSpace = line.find(' ');
    // With no first space, npos + 1 wraps to 0 and this search finds nothing either, so the check
    // below covers both.
    const size_t secondSpace = line.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos)
        return false;
    request.method = line.substr(0, firstSpace);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 give "/a".
    request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.headers = received.substr(lineEnd + 2, headEnd - lineEnd - 2);
    std::lock_guard lock(mutex_);
    // Recorded before a reply is chosen, so requests that get a 404 or no answer are listed too.
    requests_.push_back(request);
    return true;
}

bool LoopbackHttpServer::SendAll(Link& link, std::string_view bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + kMaxSendWait;
    while (!bytes.empty()) {
        if (IsStopping() || std::chrono::steady_clock::now() > deadline)
            return false;
        const int64_t sent = SendSome(link, bytes);
        if (sent < 0)
            return false;
        // When nothing could be sent the view stays as it was, so the retry hands SSL_write the
        // same bytes, as OpenSSL requires.
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool LoopbackHttpServer::SendZeros(Link& link, uint64_t count)
{
    // One shared block serves replies of any length: 150000 zeros go out as 65536, 65536 and
    // 18928.
    static const std::string zeros(64 * 1024, '\0');
    while (count > 0) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(count, zeros.size()));
        if (!SendAll(link, std::string_view(zeros).substr(0, piece)))
            return false;
        count -= piece;
    }
    return true;
}

bool LoopbackHttpServer::WaitUnlessStopping(Milliseconds duration)
{
    std::unique_lock lock(mutex_);
    // wait_for returns the flag's value at the end, so a full wait gives true. A zero duration
    // returns at once.
    return !stopSignal_.wait_for(lock, duration, [this] { return stopping_; });
}

bool LoopbackHttpServer::WaitUnlessHeld(const Reply& reply, Reply::Hold point)
{
    if (reply.held != point)
        return true;
    std::unique_lock lock(mutex_);
    // This wait has no time limit; Release or the destructor ends it. The released flag is never
    // cleared, so later holds pass straight through.
    stopSignal_.wait(lock, [this] { return stopping_ || released_; });
    return !stopping_;
}

void LoopbackHttpServer::Release()
{
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    stopSignal_.notify_all();
}

LoopbackHttpServer::Reply LoopbackHttpServer::ReplyFor(const std::string& target)
{
    std::lock_guard lock(mutex_);
    const auto found = replies_.find(target);
    // Returned as a copy, so the mutex is not held while the reply is played out.
    return found != replies_.end() ? found->second : Body("not found", 404);
}
