/*
 * Checks which version texts parse_semver accepts and how precedence orders the parsed results.
 */
#include <gtest/gtest.h>

#include "windowshell/semver.h"

TEST(SemVer, ParsesAndRejects) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Leading zeros fail in the core ("02.8.3") and in numeric pre-release parts ("2.8.3-01"), as do
  // empty identifiers ("a..b").
  const Case cases[] = {
      {"2.8.3", true},   {"2.8.3-beta.1", true}, {"2.8.3+1", true}, {"1.0.0-alpha+build.5", true},
      {"2.8", false},    {"2.8.3.1", false},     {"02.8.3", false}, {"2.8.3-01", false},
      {"2.8.3-", false}, {"v2.8.3", false},      {"", false},       {"2.8.3-a..b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ws::parse_semver(c.text).ok(), c.ok) << c.text;
}

TEST(SemVer, PrecedenceFollowsTheStandard) {
  const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                           "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "2.8.3", "2.10.0"};
  // Compares each neighbouring pair both ways round, so the sign must flip.
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    auto a = *ws::parse_semver(ordered[i]);
    auto b = *ws::parse_semver(ordered[i + 1]);
    EXPECT_TRUE(ws::precedence(a, b) < 0) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_TRUE(ws::precedence(b, a) > 0) << ordered[i + 1] << " > " << ordered[i];
  }
  // Build metadata doesn't count.
  EXPECT_TRUE(ws::precedence(*ws::parse_semver("2.8.3+1"), *ws::parse_semver("2.8.3")) == 0);
}
