// The Windows implementations of the platform interfaces: thin Qt adapters over the plain
// Win32 code in this folder. Defined only in the Windows build.
#pragma once

#include <memory>

namespace sovra {

class CodeSignatureVerifier;
class DownloadMark;
class ProcessLauncher;

std::shared_ptr<ProcessLauncher> makeWindowsProcessLauncher();
std::shared_ptr<CodeSignatureVerifier> makeWindowsSignatureVerifier();
std::shared_ptr<DownloadMark> makeWindowsDownloadMark();

} // namespace sovra
