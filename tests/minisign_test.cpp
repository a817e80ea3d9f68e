/*
 * Signs a random package with minisign keys made in a temporary folder and checks that good
 * signatures verify and that each kind of damage gives its own error text. The fixture makes the
 * keys and the package file anew for each test. The fault test splits a good signature into its
 * lines, changes one copy per case and joins it again, so that a case has a single fault.
 */
#include <gtest/gtest.h>

#include <random>

#include "fixtures/update/support.h"
#include "windowshell/base64.h"
#include "windowshell/minisign.h"
#include "windowshell/updater.h"

using namespace update_support;

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen());
  return out;
}

// The lines of a signature file, to tamper with one of them.
std::vector<std::string> sig_lines(const std::string& sig_b64) {
  // The whole signature text is Base64, and its second line is Base64 once more, so a change to
  // the signature's raw bytes needs a second decoding.
  auto text = *ws::decode_base64(sig_b64);
  std::vector<std::string> lines;
  std::stringstream ss(text);
  std::string l;
  while (std::getline(ss, l)) lines.push_back(l);
  return lines;
}
// Undoes sig_lines, given that the text ended in a line feed.
std::string sig_from_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return base64(text);
}

class MinisignTest : public testing::Test {
 protected:
  // Must stay before the keys, which are built in it: members are initialised in the order they
  // are declared.
  TempDir dir;
  MinisignKey key{dir, "release"};
  MinisignKey other{dir, "other"};
  std::string package = random_bytes(70000, 7);
  std::string package_path = dir / "package.bin";
  void SetUp() override { write_file(package_path, package); }
};

}  // namespace

TEST_F(MinisignTest, SignaturesOfTheMinisignToolVerify) {
  for (bool legacy : {false, true}) {
    std::string sig = key.sign(package_path, legacy);
    auto parsed = ws::minisign::read_signature(*ws::decode_base64(sig));
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->prehashed, !legacy);
    EXPECT_EQ(parsed->trusted_comment, "vantel test package");
    auto s = ws::verify_update_signature(bytes_of(package), sig, key.setting());
    EXPECT_TRUE(s.ok()) << (legacy ? "legacy: " : "prehashed: ") << s.error();
  }
}

TEST_F(MinisignTest, EveryFaultGivesItsText) {
  const std::string good = key.sign(package_path);
  const std::string legacy = key.sign(package_path, true);
  std::string tampered = package;
  // One flipped bit leaves the size at 70000, so the content alone can give the change away.
  tampered[12345] ^= 1;

  auto lines = sig_lines(good);
  auto comment_changed = lines;
  comment_changed[2] = "trusted comment: vantel test package, edited";
  auto algorithm_changed = lines;
  {
    auto raw = *ws::decode_base64(lines[1]);
    // The first two raw bytes name the algorithm. Changing the second leaves the length and the
    // key id alone, so the algorithm is what gets refused.
    raw[1] = 'X';
    algorithm_changed[1] = base64(raw);
  }
  auto short_sig = lines;
  // Forty characters are still whole Base64 groups and decode to 30 bytes, so the line is refused
  // for its length: a full one holds 74.
  short_sig[1] = short_sig[1].substr(0, 40);
  auto empty_line = lines;
  empty_line[1] = "";
  auto three_lines = lines;
  three_lines.pop_back();
  std::string key_file = read_file(key.pub);
  std::string truncated_key = base64(key_file.substr(0, key_file.size() - 10) + "\n");

  struct Case {
    const char* what;
    std::string package, sig, pubkey;
    std::string error;
  };
  // The other key signs the intact package, so that case fails on the key id alone. The bytes FF
  // FE cannot occur in UTF-8, so their Base64 decodes but yields no text.
  const Case cases[] = {
      {"tampered package", tampered, good, key.setting(), "The signature verification failed"},
      {"tampered package, legacy", tampered, legacy, key.setting(), "The signature verification failed"},
      {"another key", package, other.sign(package_path), key.setting(),
       "The signature was created with a different key than the one provided"},
      {"trusted comment edited", package, sig_from_lines(comment_changed), key.setting(),
       "The signature verification failed"},
      {"unknown algorithm", package, sig_from_lines(algorithm_changed), key.setting(), "Unexpected signature algorithm"},
      {"short signature line", package, sig_from_lines(short_sig), key.setting(), "Invalid encoding in minisign data"},
      {"empty signature line", package, sig_from_lines(empty_line), key.setting(), "Invalid encoding in minisign data"},
      {"signature file without its global signature", package, sig_from_lines(three_lines), key.setting(),
       "Invalid encoding in minisign data"},
      {"truncated key file", package, good, truncated_key, "Invalid encoding in minisign data"},
      {"key file without its comment line", package, good, base64(key_file.substr(key_file.find('\n') + 1)),
       "Invalid encoding in minisign data"},
      {"signature not UTF-8", package, base64("\xff\xfe\n"), key.setting(),
       "failed to decode the update signature: it must be a valid Base64 string holding the contents of the "
       "signature file generated when the update package was built"},
  };
  for (const auto& c : cases) {
    auto s = ws::verify_update_signature(bytes_of(c.package), c.sig, c.pubkey);
    ASSERT_FALSE(s.ok()) << c.what;
    EXPECT_EQ(s.error(), c.error) << c.what;
  }
  // Checked by its beginning alone: a search back from position 0 can match at the start and
  // nowhere else.
  auto bad_b64 = ws::verify_update_signature(bytes_of(package), "not*base64", key.setting());
  ASSERT_FALSE(bad_b64.ok());
  EXPECT_EQ(bad_b64.error().rfind("invalid Base64 text", 0), 0u) << bad_b64.error();
}
