// The publisher check of a downloaded installer: its Authenticode signature must be valid
// up to a trusted root, no certificate of the chain may be revoked, and the signing
// certificate must name the expected publisher (plain Win32).
#pragma once

#include <string>

namespace sovra::win {

struct SignatureVerdict {
    /// Signature valid, chain trusted and not revoked, signer named the publisher.
    bool accepted = false;
    /// What WinVerifyTrust answered (0: signature and chain valid), for the log.
    long trustStatus = 0;
    /// The error flags of the signer's certificate chain (CERT_TRUST_*), for the log.
    unsigned long chainFaults = 0;
    /// The signing certificate's simple display name, when the signature was valid.
    std::wstring signer;
};

/// Checks the file's signature without any user interface. An empty publisher accepts
/// nothing.
SignatureVerdict checkPublisherSignature(const std::wstring &path, const std::wstring &publisher);

} // namespace sovra::win
