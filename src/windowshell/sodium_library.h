// libsodium's functions that the shell uses (the Base64 codec and the
// signature check of updates), from the library opened at their first use.
#pragma once
#include <sodium.h>

#include "result.h"

namespace ws {

struct SodiumFunctions {
  decltype(&::sodium_init) sodium_init;
  decltype(&::sodium_base64_encoded_len) sodium_base64_encoded_len;
  decltype(&::sodium_bin2base64) sodium_bin2base64;
  decltype(&::sodium_base642bin) sodium_base642bin;
  decltype(&::crypto_generichash_init) crypto_generichash_init;
  decltype(&::crypto_generichash_update) crypto_generichash_update;
  decltype(&::crypto_generichash_final) crypto_generichash_final;
  decltype(&::crypto_sign_verify_detached) crypto_sign_verify_detached;
};

// Opens and starts libsodium once for every user of it in the shell; the
// reason when it cannot be loaded or started.
Result<const SodiumFunctions*> sodium();

}  // namespace ws
