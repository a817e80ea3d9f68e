// The release manifest served by the update host, and deciding from it
// whether a newer release exists.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "semver.h"

namespace ws {

struct ReleasePlatform {
  std::string url;
  std::string signature;
};

struct ReleaseManifest {
  SemVer version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::optional<std::map<std::string, ReleasePlatform>> platforms;
  std::optional<std::string> url;        // used when "platforms" is absent
  std::optional<std::string> signature;  // likewise
};

struct AvailableUpdate {
  std::string version;  // canonical form, without leading "v"s
  std::optional<std::string> notes;
  std::string download_url;
  std::string signature;  // Base64 of the signature file
  std::optional<std::string> pub_date;
};

// Reads the manifest JSON: every listed key's type and requirement, a listed
// key given twice fails it.
Result<ReleaseManifest> read_release_manifest(std::string_view body);

// A release version: leading "v"s removed, the rest a semantic version.
Result<SemVer> read_release_version(std::string_view text);

// Whether `text` is a date-time in RFC 3339 form; the reason when not.
Status check_rfc3339(std::string_view text);

// "<os>-<arch>-<kind>" (without a kind when none is recorded), then "<os>-<arch>".
std::vector<std::string> platform_candidates(const std::string& os, const std::string& arch,
                                             const std::string& installer_kind);

// An update package is fetched over HTTPS only; the failure names the URL.
Status check_package_url(const std::string& url);

// Chooses the platform entry, then compares versions: the entry comes first,
// so a manifest without a usable one (none for this platform, or one whose
// package is not on HTTPS) fails even when it is not newer.
Result<std::optional<AvailableUpdate>> evaluate_manifest(const ReleaseManifest& manifest, const SemVer& current,
                                                         const std::vector<std::string>& candidates);

}  // namespace ws
