// The self-update facility's two operations: the update check against the
// release manifest, and download, signature check and install.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "http_client.h"
#include "minisign.h"
#include "platform.h"
#include "result.h"
#include "semver.h"
#include "update_manifest.h"

namespace ws {

// What the program uses of the facility; tests put scripted ones in its place.
class UpdateSource {
 public:
  virtual ~UpdateSource() = default;
  // An update, none, or the failure's text.
  virtual Result<std::optional<AvailableUpdate>> check() = 0;
  // Downloads, verifies and installs. Returns when installing does not end the process.
  virtual Status download_and_install(const AvailableUpdate& update) = 0;
};

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of a Minisign public-key file
  SemVer current_version;
  // The words of this build's platform keys.
  std::string os = platform::words().os;
  std::string arch = platform::words().arch;
  std::string installer_kind = platform::words().installer_kind;  // empty when none was recorded
  std::string program_path;            // the file an install replaces; empty: the running program
  std::string user_agent;              // of every request
  StallRule stall;                     // when a request counts as stalled
};

// No real release manifest comes near this, decoded.
inline constexpr std::uint64_t kMaxManifestBytes = 1 << 20;
// Nor a release package near this (512 MiB): a larger one is refused, before
// the download when the host says its size, else once that much has come.
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t(512) << 20;

// A package whose signature was checked. Its bytes stay on disk, in a file of
// this user only that goes with it.
struct VerifiedPackage {
  std::unique_ptr<platform::PrivateFile> file;
  std::span<const std::uint8_t> bytes;  // mapped from `file`
};

// A package as it came from the host, with the signature check that ran as
// it streamed in. Its bytes are reached only through `verify`.
class DownloadedPackage {
 public:
  // What remains of the check after the download: the two signature checks
  // of a prehashed signature (its digest was taken as the package arrived),
  // or the whole file for the legacy form.
  Result<VerifiedPackage> verify() &&;

 private:
  friend class Updater;
  DownloadedPackage(std::unique_ptr<platform::PrivateFile> file, minisign::StreamVerifier check)
      : file_(std::move(file)), check_(std::move(check)) {}
  std::unique_ptr<platform::PrivateFile> file_;
  minisign::StreamVerifier check_;
};

// From the "updater" settings of the configuration: {"endpoints": [...], "pubkey": "..."}.
UpdaterSettings updater_settings_from(const nlohmann::json& plugin, const SemVer& current_version);

class Updater : public UpdateSource {
 public:
  // Fails with "Updater does not have any endpoints set." or when an endpoint is not HTTPS.
  static Result<std::unique_ptr<Updater>> build(UpdaterSettings settings);

  Result<std::optional<AvailableUpdate>> check() override;
  Status download_and_install(const AvailableUpdate& update) override;

  // The download and signature check alone: the package is written to a
  // private temporary file as it arrives, at most kMaxPackageBytes, and
  // checked as it streams (prehashed signatures) or there (legacy ones).
  Result<VerifiedPackage> download_verified(const AvailableUpdate& update);
  // The same in its two steps: the download, with the check of a malformed
  // or foreign signature before it and the digest taken as it streams, then
  // `DownloadedPackage::verify`.
  Result<DownloadedPackage> download(const AvailableUpdate& update);

  // The endpoint with its placeholders filled in.
  std::string resolve_endpoint(const std::string& endpoint) const;

 private:
  explicit Updater(UpdaterSettings s) : settings_(std::move(s)) {}
  UpdaterSettings settings_;
};

// Checks a package against a signature text (Base64 of a signature file) and
// a public key (Base64 of a key file).
Status verify_update_signature(std::span<const std::uint8_t> package, const std::string& signature_b64,
                               const std::string& pubkey_b64);
// The same check for a package that streams in; fails at once on a malformed
// key or signature, or one made with another key.
Result<minisign::StreamVerifier> start_update_signature_check(const std::string& signature_b64,
                                                              const std::string& pubkey_b64);

}  // namespace ws
