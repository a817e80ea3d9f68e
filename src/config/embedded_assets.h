// The built UI stored in the executable, each file Brotli-compressed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "windowshell/assets.h"

namespace vantel::config {

struct AssetEntry {
  const char* key;  // "/index.html"; the table is sorted by key
  const std::uint8_t* data;  // Brotli stream
  std::size_t size;
  std::size_t plain_size;
};

// "'sha256-" + Base64 of the SHA-256 of a script's plain bytes + "'".
using ScriptDigest = std::string;

struct AssetTable {
  std::span<const AssetEntry> entries;
  std::span<const char* const> script_digests;  // in key order of the scripts
};

// Generated at build time from the built UI.
AssetTable embedded_asset_table();

// Decodes a Brotli stream; nothing when it is not valid or not `plain_size` long.
std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stored, std::size_t plain_size);

class EmbeddedAssets : public ws::AssetSource {
 public:
  EmbeddedAssets(std::span<const AssetEntry> entries, std::vector<ScriptDigest> digests);
  // Decodes afresh on every call; a stored entry that fails to decode counts as absent.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  const std::vector<std::string>& script_digests() const override { return digests_; }
  std::vector<std::string> keys() const;

 private:
  std::span<const AssetEntry> entries_;
  std::vector<ScriptDigest> digests_;
};

}  // namespace vantel::config
