/*
 * Checks how the JSON text of a release becomes an update decision. read_release_manifest turns a
 * body into a manifest or an error text; evaluate_manifest then looks for a platform entry in a
 * list of candidate keys and compares the release with the running version. The larger tests are
 * tables of bodies with the expected outcome, so a new rule mostly needs one more row. Error texts
 * are compared word for word, except where a row gives only a prefix. Publication times and the
 * ordering of versions with build metadata are also tested by themselves.
 */
#include <gtest/gtest.h>

#include "windowshell/update_manifest.h"

namespace {

// The order is the preference: when a release lists both keys, the first one found here wins,
// whatever their order in the JSON.
const std::vector<std::string> kCandidates = {"windows-x86_64-nsis", "windows-x86_64"};
// The message quotes the candidates in their order, so this text has to change together with
// kCandidates.
const char* kNoPlatform =
    "None of the fallback platforms `[\"windows-x86_64-nsis\", \"windows-x86_64\"]` were found in the response "
    "`platforms` object";

// Dereferences the result unchecked, so it takes only texts that parse as a version.
ws::SemVer v(const char* text) { return *ws::parse_semver(text); }

}  // namespace

TEST(ReleaseManifest, ReadingChecksEveryListedKey) {
  struct Case {
    const char* body;
    const char* error;  // nullptr: accepted; a text ending in '*' is a prefix
  };
  // "name" and "version" fill the same field, which is why a body with both is refused as a
  // duplicate `version`. A key the reader does not know may repeat, at the top level as well as
  // inside a platform entry or a nested object.
  const Case cases[] = {
      {R"({"version":"2.9.0","platforms":{}})", nullptr},
      {R"({"version":"2.9.0","notes":null,"url":"https://h/p","signature":"s"})", nullptr},
      {R"({"version":"2.9.0","extra":1,"extra":2,"url":"https://h/p","signature":"s"})", nullptr},
      {R"({"version":"2.9.0","version":"3.0.0","platforms":{}})", "duplicate field `version`"},
      {R"({"name":"2.9.0","version":"2.9.0","platforms":{}})", "duplicate field `version`"},
      {R"({"version":"2.9.0","notes":"a","notes":"b","platforms":{}})", "duplicate field `notes`"},
      {R"({"version":"2.9.0","platforms":{"windows-x86_64":{"url":"https://a/1","url":"https://a/2","signature":"s"}}})",
       "duplicate field `url`"},
      {R"({"version":"2.9.0","platforms":{},"platforms":{}})", "duplicate field `platforms`"},
      // The second entry of a platform given twice would otherwise win unseen.
      {R"({"version":"2.9.0","platforms":{"windows-x86_64":{"url":"https://a/1","signature":"s"},)"
       R"("linux-x86_64":{"url":"https://a/2","signature":"s"},"windows-x86_64":{"url":"https://b/3","signature":"t"}}})",
       "duplicate platform `windows-x86_64` in `platforms`"},
      {R"({"version":"2.9.0","platforms":{"windows-x86_64":{"url":"https://a/1","signature":"s","extra":{"k":1,"k":2}}}})",
       nullptr},
      {R"({"platforms":{}})", "missing field `version`"},
      {R"({"version":5,"platforms":{}})", "invalid type: integer `5`, expected a version string for key `version`"},
      {R"({"version":"two","platforms":{}})", "version must have the form major.minor.patch"},
      {R"({"version":"2.9.0","notes":3,"platforms":{}})", "invalid type: integer `3`, expected a string for key `notes`"},
      {R"({"version":"2.9.0","pub_date":"2024-13-01T00:00:00Z","platforms":{}})",
       "invalid value for `pub_date`: the 'month' component is out of range"},
      {R"({"version":"2.9.0","pub_date":"last tuesday","platforms":{}})", "invalid value for `pub_date`: *"},
      {R"({"version":"2.9.0"})", "the `url` field was not set on the updater response"},
      {R"({"version":"2.9.0","url":"https://h/p"})", "the `signature` field was not set on the updater response"},
      {R"({"version":"2.9.0","url":"not a url","signature":"s"})", "invalid URL: *"},
      // Beside "platforms" the top-level pair is unused, yet still typed.
      {R"({"version":"2.9.0","url":5,"platforms":{}})", "invalid type: integer `5`, expected a string for key `url`"},
      {R"({"version":"2.9.0","url":"not a url","platforms":{}})", "invalid URL: *"},
      {R"({"version":"2.9.0","signature":false,"platforms":{}})",
       "invalid type: boolean `false`, expected a string for key `signature`"},
      {R"({"version":"2.9.0","url":"https://h/p","signature":"s","platforms":{}})", nullptr},
      {R"({"version":"2.9.0","platforms":{"windows-x86_64":{"url":"https://h/p"}}})",
       "missing field `signature` in platform `windows-x86_64`"},
      {R"({"version":"2.9.0","platforms":[]})", "invalid type: sequence, expected a map of platforms for key `platforms`"},
      {R"(["2.9.0"])", "invalid type: sequence, expected a release manifest object"},
      {R"({"version":"2.9.0",)", "[json.exception.parse_error*"},
  };
  for (const auto& c : cases) {
    auto m = ws::read_release_manifest(c.body);
    // error() is read for the message only if the manifest was refused; an accepted one has no
    // error to show.
    if (!c.error) {
      EXPECT_TRUE(m.ok()) << c.body << ": " << (m ? "" : m.error());
      continue;
    }
    // Stops the whole test at the first body wrongly accepted, since the comparisons below need an
    // error text.
    ASSERT_FALSE(m.ok()) << c.body;
    std::string want = c.error;
    // The star is not part of the text: "invalid URL: *" has 14 characters, so the first 13 of
    // both sides are compared. This keeps the wording of the underlying parser out of the test.
    if (want.back() == '*')
      EXPECT_EQ(m.error().substr(0, want.size() - 1), want.substr(0, want.size() - 1)) << c.body;
    else
      EXPECT_EQ(m.error(), want) << c.body;
  }
}

TEST(ReleaseManifest, VersionLosesEveryLeadingV) {
  EXPECT_EQ(ws::read_release_version("v2.9.0")->to_string(), "2.9.0");
  EXPECT_EQ(ws::read_release_version("vvv2.9.0-rc.1+7")->to_string(), "2.9.0-rc.1+7");
  // Only the lower-case letter is stripped; a capital V stays and makes the version invalid.
  EXPECT_FALSE(ws::read_release_version("V2.9.0").ok());
  // A version given under "name" goes through the same stripping.
  auto m = ws::read_release_manifest(R"({"name":"v2.9.0","url":"https://h/p","signature":"s"})");
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->version.to_string(), "2.9.0");
}

// The last row proves the order: 1.0.0 is older than the running 2.8.3 and would mean "no update",
// yet the missing platform is reported as an error first.
TEST(ReleaseManifest, PlatformEntryIsChosenBeforeTheVersionComparison) {
  struct Case {
    const char* body;
    const char* version;  // nullptr: no update
    const char* url;
    // The default lets rows that expect no error leave this out.
    const char* error = nullptr;
  };
  // Against 2.8.3, the release 2.8.3+1 counts as newer because build metadata takes part in the
  // comparison, while 2.8.3-beta.1 comes before it and gives no update.
  const Case cases[] = {
      {R"({"version":"v2.9.0","platforms":{"windows-x86_64":{"url":"https://h/plain","signature":"s"}}})", "2.9.0",
       "https://h/plain"},
      {R"({"version":"2.9.0","platforms":{"windows-x86_64":{"url":"https://h/plain","signature":"s"},
          "windows-x86_64-nsis":{"url":"https://h/nsis","signature":"s"}}})",
       "2.9.0", "https://h/nsis"},
      {R"({"name":"2.9.0","url":"https://h/top","signature":"s"})", "2.9.0", "https://h/top"},
      {R"({"version":"2.8.3","url":"https://h/top","signature":"s"})", nullptr, nullptr},
      {R"({"version":"2.8.3-beta.1","url":"https://h/top","signature":"s"})", nullptr, nullptr},
      {R"({"version":"2.8.3+1","url":"https://h/top","signature":"s"})", "2.8.3+1", "https://h/top"},
      {R"({"version":"2.8.2","url":"https://h/top","signature":"s"})", nullptr, nullptr},
      {R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://h/l","signature":"s"}}})", nullptr, nullptr,
       kNoPlatform},
  };
  for (const auto& c : cases) {
    auto m = ws::read_release_manifest(c.body);
    ASSERT_TRUE(m.ok()) << c.body << ": " << m.error();
    auto r = ws::evaluate_manifest(*m, v("2.8.3"), kCandidates);
    // There are three outcomes: an error, a success holding an empty optional (no update), and a
    // success holding the update. The outer result must be checked before the optional inside it.
    if (c.error) {
      ASSERT_FALSE(r.ok()) << c.body;
      EXPECT_EQ(r.error(), c.error);
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.body << ": " << r.error();
    if (!c.version) {
      EXPECT_FALSE(r->has_value()) << c.body;
      continue;
    }
    ASSERT_TRUE(r->has_value()) << c.body;
    EXPECT_EQ((*r)->version, c.version);
    EXPECT_EQ((*r)->download_url, c.url);
  }
}

TEST(ReleaseManifest, WithoutAnInstallerKindOnlyThePlainKeyIsTried) {
  // With an installer kind the specific key comes first and the plain one is the fallback.
  EXPECT_EQ(ws::platform_candidates("windows", "x86_64", "nsis"), kCandidates);
  EXPECT_EQ(ws::platform_candidates("windows", "x86_64", ""), std::vector<std::string>{"windows-x86_64"});
  // An empty platforms map is a valid manifest; it fails only when a platform is looked up in it.
  auto m = ws::read_release_manifest(R"({"version":"2.9.0","platforms":{}})");
  auto r = ws::evaluate_manifest(*m, v("2.8.3"), {"windows-x86_64"});
  EXPECT_EQ(r.error(),
            "None of the fallback platforms `[\"windows-x86_64\"]` were found in the response `platforms` object");
}

TEST(ReleaseManifest, PublicationTimesInRfc3339Form) {
  // Admitted here are a leap day in a leap year, lower-case separators, second 60 (a leap second),
  // fractions and offsets with a colon.
  const char* good[] = {"2024-02-29T12:00:00Z", "2023-12-31t23:59:60z", "2024-01-01T00:00:00.123+02:00",
                        "2024-01-01T00:00:00-11:30"};
  // Each text breaks one rule: a leap day in 2023, a blank instead of T, hour 24, no offset, a dot
  // without digits, an offset without its colon, a one-digit month, trailing text, and nothing at
  // all.
  const char* bad[] = {"2023-02-29T12:00:00Z", "2024-01-01 00:00:00Z", "2024-01-01T24:00:00Z", "2024-01-01T00:00:00",
                       "2024-01-01T00:00:00.Z", "2024-01-01T00:00:00+0200", "2024-1-01T00:00:00Z",
                       "2024-01-01T00:00:00Zjunk", ""};
  for (auto t : good) EXPECT_TRUE(ws::check_rfc3339(t).ok()) << t;
  for (auto t : bad) EXPECT_FALSE(ws::check_rfc3339(t).ok()) << t;
}

TEST(SemVerBuild, BuildMetadataBreaksPrecedenceTies) {
  // Ascending order. Numeric identifiers compare as numbers, so +2 comes before +10; a longer list
  // wins when its start is equal, so +10 comes before +10.a; and numbers come before words, so
  // +10.a precedes +a.
  const char* ordered[] = {"2.8.3-beta.1", "2.8.3", "2.8.3+1", "2.8.3+2", "2.8.3+10", "2.8.3+10.a", "2.8.3+a",
                           "2.8.4-alpha"};
  // Eight versions give seven neighbouring pairs. Writing i + 1 on the left avoids subtracting
  // from an unsigned size.
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_TRUE(ws::compare_with_build(v(ordered[i]), v(ordered[i + 1])) < 0) << ordered[i] << " < " << ordered[i + 1];
    // The reverse call guards against a comparison that answers "less" both ways.
    EXPECT_TRUE(ws::compare_with_build(v(ordered[i + 1]), v(ordered[i])) > 0);
  }
  EXPECT_TRUE(ws::compare_with_build(v("2.8.3+1"), v("2.8.3+1")) == 0);
}
