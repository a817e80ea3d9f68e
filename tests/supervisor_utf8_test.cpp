/*
 * Checks the UTF-8 decoder and validator with byte tables, and ties the two together: decoding
 * must leave text unchanged exactly when the validator accepts it.
 */
#include <gtest/gtest.h>

#include "windowshell/utf8.h"

// Backend lines are decoded with one U+FFFD for each maximal invalid part,
// the way standard UTF-8 decoders replace them.
TEST(BackendLineDecoding, ReplacesEachInvalidPartWithOneReplacementCharacter) {
  const std::string R = "\uFFFD";
  struct Case {
    const char* name;
    // Strings rather than pointers, so that the case with an embedded NUL keeps its full length.
    std::string bytes, text;
  };
  // The count depends on how far a sequence was still possible: E2 82 is a good start cut short
  // and gives one replacement, while ED cannot be followed by A0, so ED A0 80 gives three.
  const Case cases[] = {
      {"ascii", "ready\r\n", "ready\r\n"},
      {"two-byte", "caf\xC3\xA9", "caf\u00E9"},
      {"four-byte", "\xF0\x9F\x98\x80!", "\U0001F600!"},
      {"stray byte", "a\xFF" "b", "a" + R + "b"},
      {"lone continuation", "\x80", R},
      {"overlong", "\xC0\xAF", R + R},
      {"cut at the end", "x\xE2\x82", "x" + R},
      {"cut before ascii", "\xE2\x82x", R + "x"},
      {"cut four-byte", "\xF0\x9F\x98\n", R + "\n"},
      {"surrogate", "\xED\xA0\x80", R + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(ws::utf8_lossy(c.bytes), c.text) << c.name;
}

TEST(Utf8Validation, AcceptsWellFormedTextOnly) {
  struct Case {
    const char* bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},         {"plain", true},           {"caf\xC3\xA9", true},     {"\xF0\x9F\x8E\x9B", true},
      {"\xC3", false},    {"\xC0\xAF", false},       {"\xED\xA0\x80", false},   {"\xF4\x90\x80\x80", false},
      {"a\xFF", false},   {"\xE2\x82", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ws::is_valid_utf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(ws::utf8_lossy(c.bytes) == c.bytes, c.valid) << c.bytes;
  }
}
