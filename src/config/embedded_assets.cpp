/*
 * Looks up UI files in a sorted table and unpacks them on demand. EmbeddedAssets::get finds the
 * entry by binary search and passes its bytes to brotli_decode, which accepts only the recorded
 * length.
 */
#include "embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>

namespace vantel::config {

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stored, std::size_t plain_size) {
  // One spare byte: a stream longer than announced must not pass as complete.
  std::vector<std::uint8_t> out(plain_size + 1);
  // Holds the room on entry and the bytes written afterwards: for a plain_size of 10 the room is
  // 11, so an 11-byte result decodes but fails the comparison.
  size_t decoded = out.size();
  if (BrotliDecoderDecompress(stored.size(), stored.data(), &decoded, out.data()) != BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != plain_size)
    return std::nullopt;
  out.resize(plain_size);
  return out;
}

EmbeddedAssets::EmbeddedAssets(std::span<const AssetEntry> entries, std::vector<ScriptDigest> digests)
    : entries_(entries), digests_(std::move(digests)) {}

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::get(std::string_view key) const {
  // Yields the first key not less than the wanted one, so equality is still checked below.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const AssetEntry& e, std::string_view k) { return std::string_view(e.key) < k; });
  if (it == entries_.end() || std::string_view(it->key) != key) return std::nullopt;
  return brotli_decode({it->data, it->size}, it->plain_size);
}

std::vector<std::string> EmbeddedAssets::keys() const {
  std::vector<std::string> out;
  for (const auto& e : entries_) out.emplace_back(e.key);
  return out;
}

}  // namespace vantel::config
