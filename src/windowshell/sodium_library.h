// libsodium's functions that the shell uses (the Base64 codec and the
// signature check of updates), from the library opened at their first use.
#pragma once
#include <sodium.h>

#include "library_functions.h"
#include "result.h"

namespace ws {

#define SODIUM_FUNCTIONS(X)                                                                    \
  X(sodium_init) X(sodium_base64_encoded_len) X(sodium_bin2base64) X(sodium_base642bin)             \
  X(crypto_generichash_init) X(crypto_generichash_update) X(crypto_generichash_final)               \
  X(crypto_sign_verify_detached)
struct SodiumFunctions {
  WS_LIBRARY_FUNCTIONS(SODIUM_FUNCTIONS)
};

// Opens and starts libsodium once for every user of it in the shell; the
// reason when it cannot be loaded or started.
Result<const SodiumFunctions*> sodium();

}  // namespace ws
