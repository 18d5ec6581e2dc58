/*
 * Checks detached libsodium signatures against a single public key, which is parsed from a hex
 * macro set at build time or handed in for tests. A text that does not parse leaves key_ without a
 * value, and Verifies then refuses every signature.
 */
#include "_Win32/Shared/UpdateTrust.h"
#include "_Win32/Shared/UpdateTrustForTests.h"
#include "_Win32/Shared/SodiumLibrary.h"

#include <sodium.h>


#ifndef TUVIK_UPDATE_PUBLIC_KEY
#define TUVIK_UPDATE_PUBLIC_KEY ""
#endif

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<UpdateTrust::PublicKey> ParsePublicKey(std::string_view hex)
{
    UpdateTrust::PublicKey key{};
    // The exact length is tested first, which keeps both digit reads in the loop within the text.
    if (hex.size() != key.size() * 2)
        return std::nullopt;
    for (size_t i = 0; i < key.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The first digit is the high half: "a3" gives 10 << 4 | 3 = 163.
        key[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return key;
}

UpdateTrust UpdateTrust::BuiltIn()
{
    UpdateTrust trust;
    trust.key_ = ParsePublicKey(TUVIK_UPDATE_PUBLIC_KEY);
    return trust;
}

bool UpdateTrust::Verifies(std::string_view bytes, std::string_view signature) const
{
    // The libsodium call takes no signature length and reads a fixed number of bytes, so any other
    // size has to be refused before it.
    if (!key_ || signature.size() != kSignatureBytes || !SodiumReady())
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                       key_->data())
        == 0;
}

UpdateTrust UpdateTrustForTests(const UpdateTrust::PublicKey& key, std::string trustedCertificates)
{
    UpdateTrust trust;
    trust.key_ = key;
    trust.certificates_ = std::move(trustedCertificates);
    return trust;
}
