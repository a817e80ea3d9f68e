/*
 * Keeps secrets in the desktop's secret store through libsecret's blocking calls. An item is found
 * by two attributes, the application identifier and the key, under a schema built once in the
 * constructor. Reading, storing and clearing pass the same pair, so they meet the same item, and a
 * failed call leaves a GError that becomes the returned error.
 */
#include <libsecret/secret.h>

#include "../credentials.h"
#include "../platform.h"

namespace ws {
namespace {

// The store's own message says why it did not answer; it never holds the secret.
Error unavailable(GError* err) {
  // Takes over `err` and frees it, so callers must not touch it afterwards.
  std::string text = "Credential store not available";
  if (err) {
    text += ": ";
    text += err->message;
    g_error_free(err);
  }
  return error(text);
}

class SecretServiceStore : public CredentialStore {
 public:
  // Items carry the schema "<identifier>.Credential" and the identifier as "application".
  explicit SecretServiceStore(std::string app)
      : app_(std::move(app)),
        schema_name_(app_ + ".Credential"),
        schema_{schema_name_.c_str(),
                SECRET_SCHEMA_NONE,
                {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                 {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
                 {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}} {}

  Result<std::optional<std::string>> get(const std::string& key) override {
    GError* err = nullptr;
    gchar* value = secret_password_lookup_sync(&schema_, nullptr, &err, "application", app_.c_str(), "key",
                                               key.c_str(), nullptr);
    if (err) return unavailable(err);
    // Null without an error means that no item matches: an empty optional, not a failure.
    if (!value) return std::optional<std::string>();
    std::string out = value;
    secret_password_free(value);
    return std::optional<std::string>(std::move(out));
  }

  Status set(const std::string& key, const std::string& value) override {
    GError* err = nullptr;
    std::string label = app_ + ": " + key;
    // An item with the same attributes is updated, so setting a key twice keeps the later value.
    secret_password_store_sync(&schema_, SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &err,
                               "application", app_.c_str(), "key", key.c_str(), nullptr);
    if (err) return unavailable(err);
    return {};
  }

  Status remove(const std::string& key) override {
    GError* err = nullptr;
    // The call's result is not looked at: clearing a key that has no item succeeds.
    secret_password_clear_sync(&schema_, nullptr, &err, "application", app_.c_str(), "key", key.c_str(), nullptr);
    if (err) return unavailable(err);
    return {};
  }

 private:
  std::string app_;
  // `schema_` points into this string, so it must be declared first and stay unchanged.
  std::string schema_name_;
  SecretSchema schema_;
};

}  // namespace

// The Secret Service (GNOME Keyring, KWallet...) over D-Bus.
std::unique_ptr<CredentialStore> platform::make_credential_store(const std::string& identifier) {
  return std::make_unique<SecretServiceStore>(identifier);
}

}  // namespace ws
