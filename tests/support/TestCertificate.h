#pragma once
// A self-signed certificate for 127.0.0.1 made by the test with OpenSSL:
// the key and certificate for a TLS server, and the certificate as a PEM
// file for the client to trust.
#include "tests/support/TempDirectory.h"

#include <filesystem>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

class TestCertificate {
public:
    TestCertificate();
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    EVP_PKEY* GetKey() const { return key_; }
    X509* GetCertificate() const { return certificate_; }
    // The certificate as PEM, to be trusted by a client.
    const std::filesystem::path& GetPemPath() const { return pemPath_; }

private:
    TempDirectory directory_;
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
    std::filesystem::path pemPath_;
};
