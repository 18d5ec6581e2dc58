#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests. It
// serves configured paths and can misbehave on purpose: any status, a
// redirect, a body cut short of its Content-Length, slow or stalled replies.
// Every wait is bounded and ends early when the server stops; it stops by
// itself when destroyed. One request per connection. Given a certificate,
// it speaks HTTPS instead.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class TestCertificate;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

class LoopbackHttpServer {
public:
    using Milliseconds = std::chrono::milliseconds;

    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        // The Content-Length sent; more than the body makes a truncated body.
        std::optional<uint64_t> announcedLength;
        // Before anything is sent.
        Milliseconds delayBeforeHeaders{0};
        // After the headers, before the body.
        Milliseconds delayBeforeBody{0};
        // When set, the body goes out in pieces of this many bytes with a
        // pause between them.
        size_t pieceSize = 0;
        Milliseconds pauseBetweenPieces{0};
        // When set, nothing more of the body goes out once this many bytes
        // have, until the server stops.
        std::optional<size_t> stallAfter;
        // Nothing goes out from there on until Release is called (or the
        // server stops): a test decides when the client hears more.
        enum class Hold { None, BeforeHeaders, BeforeBody };
        Hold held = Hold::None;
        // When set, the status line and headers go out a byte at a time
        // with this pause after each: headers that trickle in.
        Milliseconds pauseBetweenHeadBytes{0};
        // When set, the connection is reset (not closed) once this many
        // bytes of the body have gone out.
        std::optional<size_t> resetAfter;
        // When set, the body goes on past `body` with zeros up to this many
        // bytes in all, announced as its length and made as they go out
        // (never held), as long as the client takes them.
        std::optional<uint64_t> zeroFilledLength;
    };

    struct Request {
        std::string method;
        std::string target;
        std::string headers; // the header lines as received
    };

    static Reply Body(std::string body, int status = 200);
    static Reply Redirect(std::string location, int status = 302);
    // The headers and the first bytes of the body, then nothing until the
    // server stops: a server that stalls mid-transfer.
    static Reply Stalling(std::string body, size_t sentBeforeStall);
    // Takes the request and answers nothing until the server stops.
    static Reply Silent();

    LoopbackHttpServer();
    // HTTPS with the certificate, which must outlive the server.
    explicit LoopbackHttpServer(const TestCertificate& certificate);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Paths not configured answer 404.
    void Serve(const std::string& path, Reply reply);
    uint16_t GetPort() const { return port_; }
    // "http://127.0.0.1:PORT" (https for HTTPS) followed by the path.
    std::string UrlFor(std::string_view path) const;
    std::vector<Request> GetRequests() const;
    // Lets every held reply go on, those still to come included.
    void Release();

    // A loopback port on which nothing listens (connections are refused).
    static uint16_t FindClosedPort();

private:
    // One connection: its socket, and its TLS session when there is one.
    struct Link {
        int socket = -1;
        SSL* tls = nullptr;
    };

    void Start();
    void AcceptLoop();
    void HandleConnection(int connection);
    bool Handshake(Link& link);
    // Bytes received or sent; 0 when nothing could move yet, -1 when the
    // connection ended or failed.
    int64_t ReceiveSome(Link& link, char* buffer, size_t size);
    int64_t SendSome(Link& link, std::string_view bytes);
    bool ReceiveRequest(Link& link, Request& request);
    bool SendAll(Link& link, std::string_view bytes);
    bool SendZeros(Link& link, uint64_t count);
    bool IsStopping();
    // False when the server stopped during the wait.
    bool WaitUnlessStopping(Milliseconds duration);
    // Waits while the reply is held at that point; false when the server
    // stopped first.
    bool WaitUnlessHeld(const Reply& reply, Reply::Hold point);
    Reply ReplyFor(const std::string& target);

    SSL_CTX* tlsContext_ = nullptr;
    int listener_ = -1;
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    bool released_ = false;
    std::map<std::string, Reply> replies_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptThread_;
};
