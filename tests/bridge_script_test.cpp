/*
 * Checks how messages from a page are read and how the scripts sent back to it are built, as text
 * in and text out. Both readers take the message and the expected token, and turn down what does
 * not carry exactly that token; a call also needs an unsigned id and a command that is text. The
 * built scripts are compared with exact strings, so a change in their wording or escaping fails
 * here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "windowshell/bridge_script.h"

using testing::HasSubstr;

TEST(BridgeScript, OnlyCallsOfItsOwnScriptAreRead) {
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  // "t0K" against "t0k" shows that the token is compared with its case; -3 and "3" show that the
  // id must be an unsigned number. Broken JSON is a refusal too, not an exception.
  const std::vector<Case> cases = {
      {"a call", R"({"token":"t0k","id":3,"command":"plugin:app|version","args":{"a":1}})", true},
      {"no token", R"({"id":3,"command":"plugin:app|version"})", false},
      {"another token", R"({"token":"t0K","id":3,"command":"plugin:app|version"})", false},
      {"a token that is no text", R"({"token":1,"id":3,"command":"plugin:app|version"})", false},
      {"no id", R"({"token":"t0k","command":"plugin:app|version"})", false},
      {"a negative id", R"({"token":"t0k","id":-3,"command":"plugin:app|version"})", false},
      {"an id as text", R"({"token":"t0k","id":"3","command":"plugin:app|version"})", false},
      {"a command that is no text", R"({"token":"t0k","id":3,"command":["x"]})", false},
      {"a list", R"([{"token":"t0k","id":3,"command":"x"}])", false},
      {"not JSON", "token=t0k", false},
      {"cut short", R"({"token":"t0k","id":3,"command":"x")", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    auto call = ws::read_page_call(c.text, "t0k");
    EXPECT_EQ(call.has_value(), c.read) << c.name;
  }
  auto call = ws::read_page_call(R"({"token":"t0k","id":3,"command":"plugin:app|version","args":{"a":1}})", "t0k");
  // Stops here on a refusal, since the lines below dereference the optional.
  ASSERT_TRUE(call);
  EXPECT_EQ(call->id, 3u);
  EXPECT_EQ(call->command, "plugin:app|version");
  EXPECT_EQ(call->args, (nlohmann::json{{"a", 1}}));
  // A call without arguments gets an empty object.
  EXPECT_EQ(ws::read_page_call(R"({"token":"t0k","id":1,"command":"check_update"})", "t0k")->args,
            nlohmann::json::object());
}

TEST(BridgeScript, OnlyItsOwnScriptTellsThePageHasPainted) {
  struct Case {
    const char* name;
    std::string text;
    bool notice;
  };
  // Only the boolean true counts. A call with the right token is no notice, so the two kinds of
  // message are not mixed up.
  const std::vector<Case> cases = {
      {"the notice", R"({"token":"t0k","painted":true})", true},
      {"another token", R"({"token":"t0K","painted":true})", false},
      {"no token", R"({"painted":true})", false},
      {"not painted", R"({"token":"t0k","painted":false})", false},
      {"painted as text", R"({"token":"t0k","painted":"true"})", false},
      {"a call", R"({"token":"t0k","id":3,"command":"plugin:app|version"})", false},
      {"not JSON", "painted", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ws::is_first_paint_notice(c.text, "t0k"), c.notice) << c.name;
}

TEST(BridgeScript, ScriptsCarryTheirValuesAsPlainAsciiScript) {
  // The channel goes in as a bare script expression, the token as a quoted text.
  const std::string page = ws::bridge_page_script("window.webkit.messageHandlers.vantelBridge", "abc123");
  EXPECT_THAT(page, HasSubstr("const token = \"abc123\";"));
  EXPECT_THAT(page, HasSubstr("const channel = window.webkit.messageHandlers.vantelBridge;"));
  EXPECT_EQ(page.find('@'), std::string::npos) << "a mark left unfilled";
  EXPECT_EQ(ws::answer_script(7, false, "no"),
            "window.__VANTEL_BRIDGE_INBOX__ && window.__VANTEL_BRIDGE_INBOX__.answer(7,false,\"no\");");
  // Text that is not UTF-8, and text that is, both go into the page as ASCII.
  EXPECT_EQ(ws::event_script(2, {{"line", "caf\xc3\xa9 \xff"}}),
            "window.__VANTEL_BRIDGE_INBOX__ && window.__VANTEL_BRIDGE_INBOX__.event(2,{\"line\":\"caf\\u00e9 \\ufffd\"});");
}
