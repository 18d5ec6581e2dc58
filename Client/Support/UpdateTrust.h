#pragma once
// What an update is checked against: the public key whose detached Ed25519
// signature a version file must carry, and the certificates a TLS peer must
// chain to. The programs use the built-in trust only: the key the build
// was given (no key: every version file is refused) and the system's
// certificates.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class UpdateTrust {
public:
    using PublicKey = std::array<uint8_t, 32>;
    static constexpr size_t kSignatureBytes = 64;

    static UpdateTrust BuiltIn();

    bool HasKey() const { return key_.has_value(); }
    // The signature (64 bytes) of the bytes is the key's.
    bool Verifies(std::string_view bytes, std::string_view signature) const;
    // A PEM file; empty for the system's certificates.
    const std::string& GetTrustedCertificates() const { return certificates_; }

private:
    friend UpdateTrust UpdateTrustForTests(const std::optional<PublicKey>& key, std::string trustedCertificates);

    std::optional<PublicKey> key_;
    std::string certificates_;
};

// The key as 64 hexadecimal digits; none when the text is not that.
std::optional<UpdateTrust::PublicKey> ParsePublicKey(std::string_view hex);
