/*
 * Encodes and decodes Base64 through libsodium, whose functions are bound from a library opened at
 * run time. Both directions ask for the function table first; when it cannot be had, encoding
 * throws while decoding returns an error.
 */
#include "base64.h"

#include <stdexcept>

#include "library_functions.h"
#include "sodium_library.h"

namespace ws {
namespace {

Status bind_sodium(const platform::Library& lib, SodiumFunctions& f) {
  WS_BIND_LIBRARY_FUNCTIONS(SODIUM_FUNCTIONS, lib, f);
  // sodium_init returns 1 when the library was already initialised, so only a negative value is a
  // failure.
  if (f.sodium_init() < 0) return error("libsodium could not be initialised");
  return {};
}

}  // namespace

Result<const SodiumFunctions*> sodium() {
  return open_library_once<SodiumFunctions>(VANTEL_SODIUM_LIBRARY, bind_sodium);
}

std::string_view trim_blanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string encode_base64(std::string_view bytes) {
  return encode_base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  auto loaded = sodium();
  if (!loaded) throw std::runtime_error(loaded.error());
  const SodiumFunctions& na = **loaded;
  // The length libsodium gives includes the terminating NUL, which is cut off again below.
  std::string out(na.sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  na.sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

Result<std::string> decode_base64(std::string_view text, const char* ignore) {
  WS_TRY_ASSIGN(const SodiumFunctions* na, sodium());
  text = trim_blanks(text);
  // Integer division rounds down and the extra 3 covers the remainder: 8 characters get 9 bytes
  // for at most 6 decoded ones.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium reports success even when it stops early at a foreign
  // character, so the end must also match the end of the text.
  if (na->sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                            ignore, &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return error("invalid Base64 text at offset " + std::to_string(end ? end - text.data() : 0));
  out.resize(len);
  return out;
}

}  // namespace ws
