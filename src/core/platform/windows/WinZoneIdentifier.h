// The text of the "Zone.Identifier" stream: the mark that tells Windows (and the programs
// that open a file) that the file came from the internet, so that they warn before running
// or editing it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sovra::win {

/// The address as it may be written into the mark, or none. Only http and https addresses
/// in their encoded form (printable ASCII, no blanks) of at most 2048 characters are kept;
/// a user name or password is cut out, and so are the query and the fragment, which often
/// carry access tokens: the mark is readable by anything that reads the file.
std::optional<std::string> recordableUrl(std::wstring_view url);

/// "[ZoneTransfer]", "ZoneId=3" (the internet zone), then "ReferrerUrl=" and "HostUrl="
/// for the addresses that `recordableUrl` keeps; lines end in CR LF.
std::string zoneIdentifierText(std::wstring_view hostUrl = {}, std::wstring_view referrerUrl = {});

} // namespace sovra::win
