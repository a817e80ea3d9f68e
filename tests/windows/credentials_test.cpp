/*
 * Takes credentials through writing, reading, replacing and deleting on the real Credential
 * Manager of the current user. One value is also read back through the Windows API to check its
 * name, bytes and persistence.
 */
#include <gtest/gtest.h>

#include "windows_support.h"
#include "windowshell/credentials.h"

#include <wincred.h>

using namespace windows_support;

TEST(WindowsCredentials, WrittenReadAndDeletedOnTheCredentialManager) {
  ws::CredentialsFacility store(ws::platform::make_credential_store("com.vantel.test"));
  const std::string key = "account-token";
  // Clears what an earlier, broken-off run may have left.
  ASSERT_TRUE(store.remove(key).ok());
  EXPECT_EQ(*store.get(key), std::nullopt);

  const std::string secret = "s3cr\xC3\xA9t token";
  ASSERT_TRUE(store.set(key, secret).ok());
  EXPECT_EQ(*store.get(key), secret);

  // The Credential Manager itself holds it: a generic credential of this user on this machine.
  PCREDENTIALW cred = nullptr;
  ASSERT_TRUE(CredReadW(L"com.vantel.test:account-token", CRED_TYPE_GENERIC, 0, &cred));
  // The blob is the UTF-8 text byte for byte, without a terminator, so its size must be used.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize), secret);
  EXPECT_EQ(cred->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
  CredFree(cred);

  ASSERT_TRUE(store.set(key, "second").ok());
  EXPECT_EQ(*store.get(key), "second");
  // Another key is another credential.
  ASSERT_TRUE(store.set("obs-password", "pw").ok());
  EXPECT_EQ(*store.get("obs-password"), "pw");

  ASSERT_TRUE(store.remove(key).ok());
  EXPECT_EQ(*store.get(key), std::nullopt);
  EXPECT_EQ(*store.get("obs-password"), "pw");
  EXPECT_TRUE(store.remove(key).ok()) << "removing what is gone is no failure";
  ASSERT_TRUE(store.remove("obs-password").ok());

  // The explicit length is needed: built from the literal alone, the string would end at the NUL.
  EXPECT_EQ(store.set(key, std::string("a\0b", 3)).error(), "a credential value must not hold NUL characters");
  const std::string longest(2560, 'x');
  ASSERT_TRUE(store.set(key, longest).ok());
  EXPECT_EQ(*store.get(key), longest);
  // Deleted first, so the last check can show that a refused value stores nothing.
  ASSERT_TRUE(store.remove(key).ok());
  auto too_long = store.set(key, longest + "x");
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error(), "a credential value must not be longer than 2560 bytes");
  EXPECT_EQ(*store.get(key), std::nullopt);
}
