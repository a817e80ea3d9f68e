/*
 * Checks names and values before they reach the credential store, which is either passed in at
 * construction or made by the platform in `initialize`. The name is checked first, so a bad one is
 * reported as such even when there is no store.
 */
#include "credentials.h"

#include "app.h"
#include "platform.h"

namespace ws {

Status check_credential_key(const std::string& key) {
  // The size counts bytes, so a two-byte UTF-8 character uses up two of the 256.
  if (key.empty() || key.size() > 256) return error("a credential name must have 1 to 256 characters");
  // Unsigned, as UTF-8 bytes from 0x80 up could otherwise be negative and count as control
  // characters.
  for (unsigned char c : key)
    if (c < 0x20 || c == 0x7F) return error("a credential name must not hold control characters");
  return {};
}

Status CredentialsFacility::initialize(App& app) {
  if (!store_) store_ = platform::make_credential_store(app.context().identifier.empty() ? "vantel" : app.context().identifier);
  return {};
}

Result<std::optional<std::string>> CredentialsFacility::get(const std::string& key) {
  WS_TRY(check_credential_key(key));
  if (!store_) return error("Credential store not available");
  return store_->get(key);
}

Status CredentialsFacility::set(const std::string& key, const std::string& value) {
  WS_TRY(check_credential_key(key));
  // The platform store keeps C strings: a NUL would silently cut the secret short.
  if (value.find('\0') != std::string::npos) return error("a credential value must not hold NUL characters");
  if (!store_) return error("Credential store not available");
  return store_->set(key, value);
}

Status CredentialsFacility::remove(const std::string& key) {
  WS_TRY(check_credential_key(key));
  if (!store_) return error("Credential store not available");
  return store_->remove(key);
}

}  // namespace ws
