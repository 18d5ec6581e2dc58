#pragma once
// An update server for tests: HTTPS on the loopback with a certificate of
// its own, a signing key of its own, and the update source that trusts
// both. Files are published under "/update/".
#include "Client/Support/UpdateSource.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestCertificate.h"

#include <string>
#include <string_view>

class SignedUpdateServer {
public:
    SignedUpdateServer();

    // The detached signature of the bytes with the server's key.
    std::string Sign(std::string_view bytes) const;
    // Serves the version file with its signature.
    void PublishVersionFile(const std::string& text);
    // Serves the bytes under the name.
    void Publish(const std::string& name, LoopbackHttpServer::Reply reply);
    void Publish(const std::string& name, std::string bytes);

    // Trusts the server's key and certificate.
    UpdateSource Source() const;
    LoopbackHttpServer& Http() { return server_; }
    const TestCertificate& Certificate() const { return certificate_; }

    static std::string Sha256Hex(std::string_view bytes);

private:
    TestCertificate certificate_;
    LoopbackHttpServer server_;
    UpdateTrust::PublicKey publicKey_{};
    std::string secretKey_;
};
