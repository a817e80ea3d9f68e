// Named secrets of the UI (account token, integration passwords) in the
// platform's credential store. No secret ever goes to a log or an error text.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "facility.h"
#include "result.h"

namespace ws {

// Calls block: run them off the main thread.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual Result<std::optional<std::string>> get(const std::string& key) = 0;
  virtual Status set(const std::string& key, const std::string& value) = 0;
  virtual Status remove(const std::string& key) = 0;
};

// Key names: 1 to 256 characters, no control characters.
Status check_credential_key(const std::string& key);

class CredentialsFacility : public Facility {
 public:
  // Without a store of its own it uses the platform's.
  explicit CredentialsFacility(std::unique_ptr<CredentialStore> store = nullptr) : store_(std::move(store)) {}
  std::string name() const override { return "credentials"; }
  Status initialize(App& app) override;

  Result<std::optional<std::string>> get(const std::string& key);
  Status set(const std::string& key, const std::string& value);
  Status remove(const std::string& key);

 private:
  std::unique_ptr<CredentialStore> store_;
};

}  // namespace ws
