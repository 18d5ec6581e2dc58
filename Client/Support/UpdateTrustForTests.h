#pragma once
// For tests only: a trust of the test's own key and certificates. The
// programs never include this header.
#include "Client/Support/UpdateTrust.h"

UpdateTrust UpdateTrustForTests(const UpdateTrust::PublicKey& key, std::string trustedCertificates);
