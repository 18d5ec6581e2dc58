/*
 * Builds the trust from the key text given at build time and checks detached signatures against it
 * with libsodium; whatever keeps a check from being made counts as a refusal.
 */
#include "Client/Support/UpdateTrust.h"
#include "Client/Support/UpdateTrustForTests.h"
#include "Client/Support/HexText.h"
#include "Client/Support/SodiumLibrary.h"

#include <sodium.h>


#ifndef TUVIK_UPDATE_PUBLIC_KEY
#define TUVIK_UPDATE_PUBLIC_KEY ""
#endif

std::optional<UpdateTrust::PublicKey> ParsePublicKey(std::string_view hex)
{
    return ParseHexArray<std::tuple_size_v<UpdateTrust::PublicKey>>(hex);
}

UpdateTrust UpdateTrust::BuiltIn()
{
    UpdateTrust trust;
    trust.key_ = ParsePublicKey(TUVIK_UPDATE_PUBLIC_KEY);
    return trust;
}

bool UpdateTrust::Verifies(std::string_view bytes, std::string_view signature) const
{
    // libsodium takes the signature as a bare pointer and reads 64 bytes from it, so the length
    // must be tested first. The key test also guards the dereference of key_ below.
    if (!key_ || signature.size() != kSignatureBytes || !SodiumReady())
        return false;
    // The call returns 0 for a valid signature and -1 otherwise.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                       key_->data())
        == 0;
}

UpdateTrust UpdateTrustForTests(const std::optional<UpdateTrust::PublicKey>& key, std::string trustedCertificates)
{
    UpdateTrust trust;
    trust.key_ = key;
    trust.certificates_ = std::move(trustedCertificates);
    return trust;
}
