/*
 * Reads minisign key and signature texts into fixed-size fields and checks Ed25519 signatures
 * through libsodium. Both readers split the text into lines, insist on an exact line count and
 * decode each Base64 line to an exact length before copying it out. StreamVerifier then goes
 * start, add for each piece, finish; verify runs that same sequence over data already in memory.
 * Whether digest_ is set selects the mode: with it, pieces are hashed as they come; without it,
 * finish reads the whole data.
 */
#include "minisign.h"

#include "base64.h"
#include "sodium_library.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace ws::minisign {
namespace {

// Lines without their terminators ("\n" or "\r\n").
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  // A final newline leaves the rest empty and adds no line, so "a\r\nb\n" gives "a" and "b".
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  while (!out.empty() && trim_blanks(out.back()).empty()) out.pop_back();
  return out;
}

// One Base64 line of a minisign file that must decode to exactly `size` bytes.
bool decode_exact(std::string_view line, std::uint8_t* out, size_t size) {
  line = trim_blanks(line);
  if (line.empty()) return false;
  auto bytes = decode_base64(line, nullptr);
  if (!bytes || bytes->size() != size) return false;
  std::memcpy(out, bytes->data(), size);
  return true;
}

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

Result<PublicKey> read_public_key(std::string_view file_text) {
  auto lines = lines_of(file_text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) return error(kInvalidEncoding);
  // 2 bytes of algorithm mark, 8 of key id and 32 of key make 42.
  std::uint8_t raw[42];
  if (!decode_exact(lines[1], raw, sizeof raw)) return error(kInvalidEncoding);
  if (raw[0] != 'E' || raw[1] != 'd') return error(kInvalidEncoding);
  PublicKey key;
  std::memcpy(key.key_id.data(), raw + 2, 8);
  std::memcpy(key.key.data(), raw + 10, 32);
  return key;
}

Result<Signature> read_signature(std::string_view file_text) {
  auto lines = lines_of(file_text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return error(kInvalidEncoding);
  std::uint8_t raw[74];
  if (!decode_exact(lines[1], raw, sizeof raw)) return error(kInvalidEncoding);
  Signature sig;
  if (raw[0] == 'E' && raw[1] == 'D')
    sig.prehashed = true;
  else if (raw[0] == 'E' && raw[1] == 'd')
    sig.prehashed = false;
  else
    return error(kUnexpectedAlgorithm);
  std::memcpy(sig.key_id.data(), raw + 2, 8);
  std::memcpy(sig.signature.data(), raw + 10, 64);
  // Kept byte for byte, trailing blanks included, because the global signature covers this text;
  // trimming it would make finish fail.
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  if (!decode_exact(lines[3], sig.global_signature.data(), 64)) return error(kInvalidEncoding);
  return sig;
}

struct StreamVerifier::Digest {
  crypto_generichash_state state;
};

StreamVerifier::StreamVerifier(const PublicKey& key, const Signature& sig) : key_(key), sig_(sig) {
  if (!sig_.prehashed) return;
  digest_ = std::make_unique<Digest>();
  // start() has opened libsodium.
  (*sodium())->crypto_generichash_init(&digest_->state, nullptr, 0, crypto_generichash_BYTES_MAX);
}

// Defaulted here, where Digest is complete, as unique_ptr needs the full type to destroy it.
StreamVerifier::StreamVerifier(StreamVerifier&&) noexcept = default;
StreamVerifier& StreamVerifier::operator=(StreamVerifier&&) noexcept = default;
StreamVerifier::~StreamVerifier() = default;

Result<StreamVerifier> StreamVerifier::start(const PublicKey& key, const Signature& sig) {
  // Must precede the constructor, which dereferences the sodium() result unchecked when the
  // signature is prehashed.
  WS_TRY(sodium());
  if (key.key_id != sig.key_id) return error(kMismatchedKey);
  return StreamVerifier(key, sig);
}

void StreamVerifier::add(std::span<const std::uint8_t> piece) {
  if (digest_) (*sodium())->crypto_generichash_update(&digest_->state, piece.data(), piece.size());
}

// Finalises the hash state, so it is called once, after the last add.
Status StreamVerifier::finish(std::span<const std::uint8_t> whole) {
  const SodiumFunctions& na = **sodium();
  int rc;
  if (digest_) {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    na.crypto_generichash_final(&digest_->state, digest, sizeof digest);
    rc = na.crypto_sign_verify_detached(sig_.signature.data(), digest, sizeof digest, key_.key.data());
  } else {
    rc = na.crypto_sign_verify_detached(sig_.signature.data(), whole.data(), whole.size(), key_.key.data());
  }
  if (rc != 0) return error(kVerificationFailed);
  // The second signed message is the 64 signature bytes followed by the comment: a 10-byte comment
  // gives 74 bytes. This ties the comment to this very signature.
  std::string global(reinterpret_cast<const char*>(sig_.signature.data()), sig_.signature.size());
  global += sig_.trusted_comment;
  if (na.crypto_sign_verify_detached(sig_.global_signature.data(), reinterpret_cast<const unsigned char*>(global.data()),
                                  global.size(), key_.key.data()) != 0)
    return error(kVerificationFailed);
  return {};
}

Status verify(const PublicKey& key, const Signature& sig, std::span<const std::uint8_t> data) {
  WS_TRY_ASSIGN(auto check, StreamVerifier::start(key, sig));
  // Prehashed data is consumed here and legacy data by finish, so both calls get it.
  check.add(data);
  return check.finish(data);
}

}  // namespace ws::minisign
