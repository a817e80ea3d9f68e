// Minisign public keys and signatures, and checking a file against them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace ws::minisign {

inline constexpr const char* kInvalidEncoding = "Invalid encoding in minisign data";
inline constexpr const char* kMismatchedKey = "The signature was created with a different key than the one provided";
inline constexpr const char* kVerificationFailed = "The signature verification failed";
inline constexpr const char* kUnexpectedAlgorithm = "Unexpected signature algorithm";

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;  // "ED": the file's BLAKE2b-512 digest is signed, "Ed": the file itself
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};  // over signature + trusted comment
};

// The text of a public-key file: an untrusted comment line, then the key line.
Result<PublicKey> read_public_key(std::string_view file_text);
// The text of a signature file: untrusted comment, signature, trusted comment, global signature.
Result<Signature> read_signature(std::string_view file_text);

// Key id first, then the signature over the data, then the one over the trusted comment.
Status verify(const PublicKey& key, const Signature& sig, std::span<const std::uint8_t> data);

// The same check for data that arrives piece by piece. A prehashed signature
// signs the data's BLAKE2b-512 digest, which grows as the pieces come, so the
// data is never read back; the legacy form signs the data itself and is
// checked over the whole of it at the end.
class StreamVerifier {
 public:
  // Fails at once on a signature made with another key.
  static Result<StreamVerifier> start(const PublicKey& key, const Signature& sig);
  StreamVerifier(StreamVerifier&&) noexcept;
  StreamVerifier& operator=(StreamVerifier&&) noexcept;
  ~StreamVerifier();

  void add(std::span<const std::uint8_t> piece);
  // `whole` is everything added, in order; only the legacy form reads it.
  Status finish(std::span<const std::uint8_t> whole);

 private:
  struct Digest;
  StreamVerifier(const PublicKey& key, const Signature& sig);
  PublicKey key_;
  Signature sig_;
  std::unique_ptr<Digest> digest_;  // prehashed signatures only
};

}  // namespace ws::minisign
