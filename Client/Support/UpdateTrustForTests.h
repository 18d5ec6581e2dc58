#pragma once
// For tests only: a trust of the test's own key (none: a build without
// one) and certificates. The programs never include this header.
#include "Client/Support/UpdateTrust.h"

UpdateTrust UpdateTrustForTests(const std::optional<UpdateTrust::PublicKey>& key, std::string trustedCertificates);
