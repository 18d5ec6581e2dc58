/*
 * Builds a P-256 key and a certificate signed with that same key, then writes the certificate
 * alone to a PEM file. The constructor does all the work and throws on failure, so a finished
 * object has its key, certificate and file ready. The getters lend pointers that the destructor
 * frees.
 */
#include "tests/support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace {

void AddExtension(X509* certificate, int id, const char* value)
{
    // Issuer and subject are the same certificate here, as it signs itself.
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
    if (!extension)
        throw std::runtime_error("certificate extension failed");
    // Position -1 appends the extension. X509_add_ext stores a copy, so this one is freed here.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

} // namespace

TestCertificate::TestCertificate()
{
    key_ = EVP_EC_gen("P-256");
    certificate_ = X509_new();
    if (!key_ || !certificate_)
        throw std::runtime_error("certificate set-up failed");
    // X.509 counts versions from zero, so 2 means version 3, which extensions need.
    X509_set_version(certificate_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
    // Valid from an hour ago until a day from now, so a slightly slow clock still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(certificate_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate_), 24 * 3600);
    X509_set_pubkey(certificate_, key_);
    X509_NAME* name = X509_get_subject_name(certificate_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate_, name);
    AddExtension(certificate_, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(certificate_, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate_, NID_key_usage, "critical,digitalSignature,keyCertSign");
    // Signing comes after every field and extension is set, since the signature covers them all.
    if (X509_sign(certificate_, key_, EVP_sha256()) == 0)
        throw std::runtime_error("certificate signing failed");
    pemPath_ = directory_.FilePath("trusted.pem");
    FILE* file = std::fopen(pemPath_.c_str(), "w");
    if (!file)
        throw std::runtime_error("cannot write the certificate");
    const bool written = PEM_write_X509(file, certificate_) == 1;
    std::fclose(file);
    if (!written)
        throw std::runtime_error("cannot write the certificate");
}

TestCertificate::~TestCertificate()
{
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}
