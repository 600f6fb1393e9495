#include "WinSignatureCheck.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

namespace sovra::win {

namespace {

// The signing certificate of the first signature, with the chain it was checked against.
CRYPT_PROVIDER_SGNR *firstSigner(HANDLE stateData)
{
    CRYPT_PROVIDER_DATA *provider = WTHelperProvDataFromStateData(stateData);
    return provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
}

std::wstring signerName(CRYPT_PROVIDER_SGNR *signer)
{
    // Certificate 0 of the signer's chain is the signing certificate itself.
    CRYPT_PROVIDER_CERT *certificate = WTHelperGetProvCertFromChain(signer, 0);
    if (!certificate || !certificate->pCert)
        return {};
    const DWORD size = CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (size <= 1)
        return {};
    std::vector<wchar_t> name(size);
    CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), size);
    return std::wstring(name.data());
}

// Faults of the signer's chain that no policy may overlook. WinVerifyTrust's Authenticode
// policy already refuses them; they are checked again on the very chain it built, so that
// an implementation of the policy that lets one through (or a future flag that relaxes it)
// does not make an unknown publisher's installer acceptable. Time validity and unknown
// revocation status are left to the policy: a timestamped signature stays valid after its
// certificate expired.
constexpr DWORD fatalChainFaults = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN | CERT_TRUST_IS_REVOKED
    | CERT_TRUST_IS_NOT_SIGNATURE_VALID | CERT_TRUST_IS_CYCLIC;

} // namespace

SignatureVerdict checkPublisherSignature(const std::wstring &path, const std::wstring &publisher)
{
    SignatureVerdict verdict;
    verdict.trustStatus = long(TRUST_E_NOSIGNATURE);
    if (path.empty() || publisher.empty())
        return verdict;

    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path.c_str();

    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    // Every certificate of the chain is checked for revocation, not only the signer's.
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    // Keep the checked state open: the signer is read from the very state that was verified.
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE: there is no interactive user to ask.
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    verdict.trustStatus = status;
    if (status == ERROR_SUCCESS) {
        if (CRYPT_PROVIDER_SGNR *signer = firstSigner(data.hWVTStateData)) {
            verdict.signer = signerName(signer);
            verdict.chainFaults = signer->pChainContext ? signer->pChainContext->TrustStatus.dwErrorStatus
                                                        : CERT_TRUST_IS_PARTIAL_CHAIN;
            verdict.accepted = (verdict.chainFaults & fatalChainFaults) == 0 && !verdict.signer.empty()
                && verdict.signer == publisher;
        }
    }

    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return verdict;
}

} // namespace sovra::win
