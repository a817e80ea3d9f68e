// Credentials in the Windows Credential Manager: generic credentials named
// "<identifier>:<key>", the value as UTF-8 bytes, kept on this machine for
// this user.
#include "win32.h"

#include <wincred.h>

#include "../credentials.h"
#include "../platform.h"

namespace ws {
namespace {

// The Credential Manager's limit for a generic credential's blob.
constexpr std::size_t kMaxValueBytes = 5 * 512;

Error unavailable(DWORD code) { return error("Credential store not available: " + win32::error_text(code)); }

// Get, set and remove all find their entry through target(), so a key reaches the same credential
// in each. The store keeps no copy of a value between calls.
class CredentialManagerStore : public CredentialStore {
 public:
  explicit CredentialManagerStore(std::string app) : app_(std::move(app)) {}

  Result<std::optional<std::string>> get(const std::string& key) override {
    PCREDENTIALW cred = nullptr;
    if (!CredReadW(target(key).c_str(), CRED_TYPE_GENERIC, 0, &cred)) {
      DWORD code = GetLastError();
      // A key that was never stored is an empty optional, not an error, so a caller can tell it
      // from a store that failed.
      if (code == ERROR_NOT_FOUND) return std::optional<std::string>();
      return unavailable(code);
    }
    // The blob is counted and has no closing NUL, so its size must go along; a NUL inside the
    // value survives.
    std::string value(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize);
    // The plain value is wiped before CredFree gives the memory back, so the order of these two
    // lines matters. The caller's copy is not touched.
    SecureZeroMemory(cred->CredentialBlob, cred->CredentialBlobSize);
    CredFree(cred);
    return std::optional<std::string>(std::move(value));
  }

  Status set(const std::string& key, const std::string& value) override {
    // The limit counts bytes, not characters: 2560 pass, 2561 are refused before the store is
    // touched.
    if (value.size() > kMaxValueBytes)
      return error("a credential value must not be longer than " + std::to_string(kMaxValueBytes) + " bytes");
    // The credential only points into these strings, so they must live until CredWriteW returns.
    std::wstring name = target(key), user = win32::wide(app_);
    CREDENTIALW cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = name.data();
    cred.UserName = user.data();
    cred.CredentialBlobSize = static_cast<DWORD>(value.size());
    // The field is not const, but CredWriteW only reads it. An entry of the same name and type is
    // overwritten.
    cred.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(value.data()));
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&cred, 0)) return unavailable(GetLastError());
    return {};
  }

  Status remove(const std::string& key) override {
    if (CredDeleteW(target(key).c_str(), CRED_TYPE_GENERIC, 0)) return {};
    DWORD code = GetLastError();
    // Removing what is not there leaves the store as asked.
    if (code == ERROR_NOT_FOUND) return {};
    return unavailable(code);
  }

 private:
  std::wstring target(const std::string& key) const { return win32::wide(app_ + ":" + key); }
  std::string app_;
};

}  // namespace

std::unique_ptr<CredentialStore> platform::make_credential_store(const std::string& identifier) {
  return std::make_unique<CredentialManagerStore>(identifier);
}

}  // namespace ws
