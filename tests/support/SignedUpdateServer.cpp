/*
 * Serves update files to tests over the loopback and signs them with a key pair made at
 * construction. Each published name becomes a reply under /update/, and the version file gets a
 * second reply that holds its detached signature. Source pairs the server's address with the
 * matching public key and certificate, so one object supplies both ends of the exchange.
 */
#include "tests/support/SignedUpdateServer.h"

#include "Client/Support/UpdateTrustForTests.h"

#include <sodium.h>

#include <stdexcept>

// server_ is built from certificate_, so certificate_ must stay declared before it.
SignedUpdateServer::SignedUpdateServer()
    : server_(certificate_)
{
    // A repeated sodium_init returns 1, which is no failure; it has to come before the key pair is
    // made.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium set-up failed");
    secretKey_.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(publicKey_.data(), reinterpret_cast<unsigned char*>(secretKey_.data()));
}

std::string SignedUpdateServer::Sign(std::string_view bytes) const
{
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         reinterpret_cast<const unsigned char*>(secretKey_.data()));
    return signature;
}

void SignedUpdateServer::PublishVersionFile(const std::string& text)
{
    Publish(kVersionFileName, text);
    Publish(std::string(kVersionFileName) + kSignatureSuffix, Sign(text));
}

void SignedUpdateServer::Publish(const std::string& name, LoopbackHttpServer::Reply reply)
{
    server_.Serve("/update/" + name, std::move(reply));
}

void SignedUpdateServer::Publish(const std::string& name, std::string bytes)
{
    Publish(name, LoopbackHttpServer::Body(std::move(bytes)));
}

UpdateSource SignedUpdateServer::Source() const
{
    UpdateSource source;
    source.baseUrl = server_.UrlFor("/update/").c_str();
    source.userAgent = "TuvikClient[test]";
    source.trust = UpdateTrustForTests(publicKey_, certificate_.GetPemPath().string());
    source.connectTimeoutSeconds = 5;
    source.stallSeconds = 1;
    return source;
}

std::string SignedUpdateServer::Sha256Hex(std::string_view bytes)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Two digits per byte and the terminator sodium_bin2hex writes: a 32-byte digest needs 65
    // characters, and pop_back leaves the 64 digits.
    std::string hex(sizeof digest * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
    hex.pop_back();
    return hex;
}
