/*
 * Carries an update from the configured endpoints to its installation. Updater::build admits the
 * settings, check asks the endpoints in turn until one gives a readable manifest and hands that to
 * evaluate_manifest, and download_and_install takes the result through download, verification and
 * the platform's installer. The package is hashed while it is written to a private file, and
 * DownloadedPackage::verify must succeed before its bytes come out as a VerifiedPackage. Settings
 * are fixed once an Updater is built, and each download has its own file and verifier.
 */
#include "updater.h"

#include "base64.h"
#include "http_client.h"
#include "minisign.h"
#include "platform.h"
#include "utf8.h"

namespace ws {
namespace {

// The search resumes behind the inserted text, so a value that contains `from` is not replaced
// again. `from` must not be empty: an empty one is found at every step and the loop would not end.
void replace_all(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// Escapes control characters and "+", which many servers read as a space in a query: "1.2.3+4"
// becomes "1.2.3%2B4". Other characters pass unchanged.
std::string encode_version(const std::string& v) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : v) {
    if (c < 0x20 || c == 0x7F || c == '+') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// Missing keys and values of another type are skipped without an error; a configuration that
// leaves no endpoint is turned down later by Updater::build.
UpdaterSettings updater_settings_from(const nlohmann::json& plugin, const SemVer& current_version) {
  UpdaterSettings s;
  s.current_version = current_version;
  if (plugin.is_object()) {
    if (auto it = plugin.find("endpoints"); it != plugin.end() && it->is_array())
      for (const auto& e : *it)
        if (e.is_string()) s.endpoints.push_back(e.get<std::string>());
    if (auto it = plugin.find("pubkey"); it != plugin.end() && it->is_string()) s.pubkey = it->get<std::string>();
  }
  return s;
}

Result<std::unique_ptr<Updater>> Updater::build(UpdaterSettings settings) {
  if (settings.endpoints.empty()) return error("Updater does not have any endpoints set.");
  // One endpoint without HTTPS refuses the whole configuration; it is not merely skipped.
  for (const auto& e : settings.endpoints)
    if (request_url_scheme(e) != "https") return error("The configured updater endpoint must use a secure protocol like `https`.");
  return std::unique_ptr<Updater>(new Updater(std::move(settings)));
}

std::string Updater::resolve_endpoint(const std::string& endpoint) const {
  std::string url = endpoint;
  const std::string version = encode_version(settings_.current_version.to_string());
  const std::string kind = settings_.installer_kind.empty() ? "unknown" : settings_.installer_kind;
  const std::pair<const char*, std::string> values[] = {
      {"current_version", version}, {"target", settings_.os}, {"arch", settings_.arch}, {"bundle_type", kind}};
  // A placeholder may stand in the endpoint as "%7B%7Btarget%7D%7D" or as "{{target}}", so both
  // forms are replaced. With os "linux" and arch "x86_64", "{{target}}-{{arch}}" gives
  // "linux-x86_64".
  for (const auto& [name, value] : values) replace_all(url, std::string("%7B%7B") + name + "%7D%7D", value);
  for (const auto& [name, value] : values) replace_all(url, std::string("{{") + name + "}}", value);
  return url;
}

Result<std::optional<AvailableUpdate>> Updater::check() {
  // The latest recorded failure. It is reported only if no endpoint settles the check.
  std::optional<std::string> last_error;
  std::optional<ReleaseManifest> manifest;
  for (const auto& endpoint : settings_.endpoints) {
    std::string url = resolve_endpoint(endpoint);
    if (auto s = check_request_url(url); !s) {
      last_error = s.error();
      continue;
    }
    HttpRequest request{url, {"Accept: application/json", "User-Agent: " + settings_.user_agent}, false};
    request.stall = settings_.stall;
    request.max_body = kMaxManifestBytes;
    auto resp = http_get(request);
    if (!resp) {
      last_error = resp.error();
      continue;
    }
    // Moves on without recording an error. If one endpoint cannot be reached and the next answers
    // 404, the caller gets the first one's error; if both answer 404, the general message below.
    if (resp->status < 200 || resp->status > 299) continue;
    // "No content" is the host's answer that there is no update. It ends the check, whatever
    // earlier endpoints did.
    if (resp->status == 204) return std::optional<AvailableUpdate>{};
    auto m = read_release_manifest(resp->body);
    if (!m) {
      last_error = m.error();
      continue;
    }
    // A readable manifest wipes out earlier failures and stops the search: if evaluate_manifest
    // then fails, no further endpoint is tried.
    last_error.reset();
    manifest = std::move(*m);
    break;
  }
  if (last_error) return error(*last_error);
  if (!manifest) return error("Could not fetch a valid release JSON from the remote");
  return evaluate_manifest(*manifest, settings_.current_version,
                           platform_candidates(settings_.os, settings_.arch, settings_.installer_kind));
}

Result<minisign::StreamVerifier> start_update_signature_check(const std::string& signature_b64,
                                                              const std::string& pubkey_b64) {
  // The key is read before the signature, so with both malformed the key's error is the one
  // reported.
  WS_TRY_ASSIGN(const auto key_text, decode_base64(pubkey_b64));
  WS_TRY_ASSIGN(const auto key, minisign::read_public_key(key_text));
  WS_TRY_ASSIGN(const auto sig_text, decode_base64(signature_b64));
  if (!is_valid_utf8(sig_text))
    return error(
        "failed to decode the update signature: it must be a valid Base64 string holding the contents of the "
        "signature file generated when the update package was built");
  WS_TRY_ASSIGN(const auto sig, minisign::read_signature(sig_text));
  return minisign::StreamVerifier::start(key, sig);
}

Status verify_update_signature(std::span<const std::uint8_t> package, const std::string& signature_b64,
                               const std::string& pubkey_b64) {
  WS_TRY_ASSIGN(auto check, start_update_signature_check(signature_b64, pubkey_b64));
  // The whole package goes in as one chunk. `finish` gets it too, because the legacy form is
  // checked over the full bytes and not over the digest.
  check.add(package);
  return check.finish(package);
}

Result<DownloadedPackage> Updater::download(const AvailableUpdate& update) {
  // The package comes over HTTPS only, like the manifest that names it: its
  // redirects included.
  WS_TRY(check_package_url(update.download_url));
  // The signature is read before anything is asked of the host. A prehashed
  // one is checked against the digest taken as the package streams in, so
  // memory stays flat whatever its size and no page is read back; the legacy
  // form is checked over the mapped file.
  WS_TRY_ASSIGN(auto check, start_update_signature_check(update.signature, settings_.pubkey));
  WS_TRY_ASSIGN(auto file, platform::make_private_file());
  HttpRequest request{update.download_url, {"Accept: application/octet-stream", "User-Agent: " + settings_.user_agent}, false};
  request.stall = settings_.stall;
  request.max_body = kMaxPackageBytes;
  // Each chunk goes to the verifier and the file in the same order, so the digest matches what is
  // stored. The lambda holds references; `file` and `check` are moved away only after http_get has
  // returned.
  request.body_sink = [&file, &check](std::span<const std::uint8_t> bytes) {
    check.add(bytes);
    return file->append(bytes);
  };
  WS_TRY_ASSIGN(const auto resp, http_get(request));
  if (resp.status < 200 || resp.status > 299)
    return error("`Download request failed with status: " + std::to_string(resp.status) + " " +
                 reason_phrase(resp.status) + "`");
  return DownloadedPackage(std::move(file), std::move(check));
}

// Consumes the object: the file moves into the result. `bytes` stays valid because the move hands
// over the pointer, while the mapped PrivateFile itself stays where it is.
Result<VerifiedPackage> DownloadedPackage::verify() && {
  WS_TRY_ASSIGN(const auto bytes, file_->map());
  WS_TRY(check_.finish(bytes));
  return VerifiedPackage{std::move(file_), bytes};
}

Result<VerifiedPackage> Updater::download_verified(const AvailableUpdate& update) {
  WS_TRY_ASSIGN(auto package, download(update));
  return std::move(package).verify();
}

Status Updater::download_and_install(const AvailableUpdate& update) {
  // `package` owns the mapping behind `bytes` and must live until the installer call returns.
  WS_TRY_ASSIGN(const auto package, download_verified(update));
  std::string program = settings_.program_path.empty() ? platform::executable_path() : settings_.program_path;
  return platform::install_update_package(package.bytes, program);
}

}  // namespace ws
