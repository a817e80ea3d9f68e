/*
 * Pins down the text that a later start hands to the running instance, byte for byte, and how it
 * is read back. The form is directory, program and arguments joined by bars and ended by one NUL.
 * Building and parsing are checked apart, then together, then behind the message's data id. The
 * last tests cover the UTF-8 and UTF-16 conversions, where bad input turns into U+FFFD instead of
 * failing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "windowshell/handover_text.h"
#include "windowshell/utf8.h"

using testing::ElementsAre;

// The three names differ only in their last letter, so a mix-up between mutex, class and title
// shows here.
TEST(HandoverText, NamesComeFromTheIdentifier) {
  auto names = ws::single_instance_names("com.vantel.app");
  EXPECT_EQ(names.mutex, u"com.vantel.app-sim");
  EXPECT_EQ(names.window_class, u"com.vantel.app-sic");
  EXPECT_EQ(names.window_title, u"com.vantel.app-siw");
}

TEST(HandoverText, BuiltAsDirectoryArgumentsAndOneNul) {
  auto msg = ws::handover_message("C:\\Work", {"vantel.exe", "vantel://install?bundle=abc"});
  EXPECT_EQ(msg.data_id, 1542u);
  // The length is given because a std::string made from a plain literal would stop before the NUL:
  // 7 + 1 + 10 + 1 + 27 characters and the NUL make 47.
  EXPECT_EQ(msg.text, std::string("C:\\Work|vantel.exe|vantel://install?bundle=abc\0", 47));
  EXPECT_EQ(msg.text.size(), 47u);  // cbData counts the NUL

  // An empty directory still leaves its bar, so the program stays the second field.
  EXPECT_EQ(ws::build_handover_text("", {"vantel"}), std::string("|vantel\0", 8));
  // A directory that is not UTF-8 goes over with U+FFFD in place of the bad bytes.
  EXPECT_EQ(ws::build_handover_text("/tmp/\xff", {"v"}), std::string("/tmp/\xEF\xBF\xBD|v\0", 11));
}

TEST(HandoverText, ReadUpToCbDataAndTheFirstNul) {
  struct Case {
    const char* name;
    std::string bytes;
    // Zero stands for the full size of bytes; other values set how much the parser may read.
    std::size_t cb_data;
    std::string directory;
    std::vector<std::string> args;
  };
  const std::string link = "vantel://install?bundle=abc";
  // The parser stops at the first NUL or at the given size, whichever comes first: 11 bytes of
  // "/d|vantel|xyz" leave "/d|vantel|x". Only the first two bars split the text.
  const std::vector<Case> cases = {
      {"round trip", std::string("/home/u|vantel|") + link + '\0', 0, "/home/u", {"vantel", link}},
      {"NUL inside ends the text", std::string("/d|vantel\0|hidden", 17), 17, "/d", {"vantel"}},
      {"no NUL within cbData: read whole", "/d|vantel|x", 11, "/d", {"vantel", "x"}},
      {"cbData shorter than the text", "/d|vantel|xyz", 11, "/d", {"vantel", "x"}},
      // Folders and program names cannot hold "|": what follows the program is one argument.
      {"bar inside a link stays in it", std::string("/d|vantel|vantel://install?bundle=a|b") + '\0', 0, "/d",
       {"vantel", "vantel://install?bundle=a|b"}},
      {"several bars, an empty piece", std::string("/d|vantel|vantel://x?a=|||b|") + '\0', 0, "/d",
       {"vantel", "vantel://x?a=|||b|"}},
      {"further arguments stay joined to the first", std::string("/d|vantel|one|two") + '\0', 0, "/d",
       {"vantel", "one|two"}},
      {"program only", std::string("/d|vantel") + '\0', 0, "/d", {"vantel"}},
      {"empty argument", std::string("/d|vantel|") + '\0', 0, "/d", {"vantel", ""}},
      {"directory only", std::string("/d") + '\0', 0, "/d", {}},
      {"empty", std::string(1, '\0'), 1, "", {}},
      {"invalid UTF-8 becomes U+FFFD", std::string("/d|v\xc3(") + '\0', 0, "/d", {"v\xEF\xBF\xBD("}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t size = c.cb_data ? c.cb_data : c.bytes.size();
    auto h = ws::parse_handover_text(c.bytes.data(), size);
    EXPECT_EQ(h.directory, c.directory);
    EXPECT_EQ(h.args, c.args);
  }
}

// What a later start of any version sends comes back as its folder, its
// program and its link, whatever the link holds.
TEST(HandoverText, ALinkWithBarsSurvivesTheRoundTrip) {
  // Bars in the middle, at the end, and doubled up next to other text would each be lost or moved
  // by a plain split on bars.
  for (const std::string link : {"vantel://install?bundle=a|b", "vantel://open?x=a|b", "vantel://x|", "vantel://|x|y"}) {
    auto text = ws::build_handover_text("C:\\Users\\me", {"C:\\Program Files\\Vantel\\vantel.exe", link});
    auto h = ws::parse_handover_text(text.data(), text.size());
    EXPECT_EQ(h.directory, "C:\\Users\\me") << link;
    EXPECT_THAT(h.args, ElementsAre("C:\\Program Files\\Vantel\\vantel.exe", link));
  }
}

// The same bytes are offered under two ids, so only the id can cause the refusal.
TEST(HandoverText, OnlyItsOwnDataIdIsRead) {
  std::string text = ws::build_handover_text("/d", {"vantel", "x"});
  auto mine = ws::read_handover_message(1542, text.data(), text.size());
  ASSERT_TRUE(mine);
  EXPECT_THAT(mine->args, ElementsAre("vantel", "x"));
  EXPECT_FALSE(ws::read_handover_message(1543, text.data(), text.size()));
}

TEST(HandoverText, Utf8Repair) {
  struct Case {
    std::string in, out;
  };
  const std::string r = "\xEF\xBF\xBD";
  // The number of replacements matters: a cut but valid beginning such as E2 82 counts once, while
  // C0 AF gives two and ED A0 80 three, because no valid sequence begins with C0 or with ED A0.
  for (const auto& c : std::vector<Case>{
           {"plain", "plain"},
           {"\xE2\x82\xAC", "\xE2\x82\xAC"},        // euro sign
           {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // emoji
           {"\xE2\x82", r},                         // truncated: one replacement
           {"\xC0\xAF", r + r},                     // overlong
           {"\xED\xA0\x80", r + r + r},             // surrogate
           {"a\x80z", "a" + r + "z"},
       })
    EXPECT_EQ(ws::utf8_lossy(c.in), c.out) << c.in;
  // The emoji lies above U+FFFF, so it takes a surrogate pair, and the result has three units.
  EXPECT_EQ(ws::utf8_to_utf16("a\xF0\x9F\x98\x80"), u"a\U0001F600");
}

// The platform's wide text both ways: bad input becomes U+FFFD, as in the lossy decoding above.
TEST(HandoverText, Utf16BothWays) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // Valid text with one, two, three and four byte characters must come back unchanged in both
  // directions.
  for (const auto& c : std::vector<Case>{
           {"C:\\Work", u"C:\\Work"},
           {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
       }) {
    EXPECT_EQ(ws::utf8_to_utf16(c.utf8), c.utf16);
    EXPECT_EQ(ws::utf16_to_utf8(c.utf16), c.utf8);
  }
  EXPECT_EQ(ws::utf8_to_utf16("a\xE2\x82z\xC0\xAF"), u"a\uFFFDz\uFFFD\uFFFD");
  // One half of a surrogate pair is no character: the first is followed by a plain letter, the
  // second stands alone.
  const std::u16string lone_high{u'a', char16_t(0xD83D), u'b'}, lone_low{char16_t(0xDE00)};
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(ws::utf16_to_utf8(lone_high), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(ws::utf16_to_utf8(lone_low), "\xEF\xBF\xBD");
}
