/*
 * Checks how JSON arguments from the page become options for open, save and message dialogs. Each
 * parser gets literal JSON; good input is compared field by field, and bad input must yield an
 * exact error text. The message tables also fix the order of the buttons, the answer behind each
 * label and the answer for a dismissed box.
 */
#include <gtest/gtest.h>

#include "windowshell/dialog_facility.h"

TEST(BridgeDialogOptions, ReadFromThePagesArguments) {
  // Covers both accepted shapes: the fields wrapped in an "options" object, and the same fields
  // directly at the top level.
  auto nested = ws::parse_open_dialog_options(
      {{"options",
        {{"directory", false},
         {"multiple", true},
         {"title", "Pick an image"},
         {"defaultPath", "/home/u/Pictures"},
         {"filters", {{{"name", "Images"}, {"extensions", {"png", "jpg"}}}}}}}});
  ASSERT_TRUE(nested) << nested.error();
  EXPECT_TRUE(nested->multiple);
  EXPECT_FALSE(nested->directory);
  EXPECT_EQ(nested->title, "Pick an image");
  EXPECT_EQ(nested->default_path, "/home/u/Pictures");
  ASSERT_EQ(nested->filters.size(), 1u);
  EXPECT_EQ(nested->filters[0].name, "Images");
  EXPECT_EQ(nested->filters[0].extensions, (std::vector<std::string>{"png", "jpg"}));

  auto flat = ws::parse_open_dialog_options({{"directory", true}});
  ASSERT_TRUE(flat);
  EXPECT_TRUE(flat->directory);
  // No field is required: an empty object parses, and a null "options" counts as absent rather
  // than as a wrong type.
  EXPECT_TRUE(ws::parse_open_dialog_options(nlohmann::json::object()));
  EXPECT_TRUE(ws::parse_open_dialog_options({{"options", nullptr}}));

  struct Bad {
    nlohmann::json args;
    const char* text;
  };
  // The texts are compared whole, so rewording a message in the parser means changing it here too.
  for (const auto& b : std::vector<Bad>{
           {{{"options", 3}}, "dialog options must be an object"},
           {{{"filters", "png"}}, "dialog filters must be a list"},
           {{{"filters", {{{"name", "x"}}}}}, "a dialog filter needs a list of extensions"},
       }) {
    auto r = ws::parse_open_dialog_options(b.args);
    ASSERT_FALSE(r) << b.args;
    EXPECT_EQ(r.error(), b.text);
  }
}

TEST(BridgeDialogOptions, MessageBoxesAndTheirAnswers) {
  using K = ws::MessageDialogOptions::Kind;
  // Labels and answers are separate because they can differ: the standard button shows "OK" but
  // answers "Ok". With custom labels the answer is the label itself, as in "Delete" and "Keep".
  struct Case {
    nlohmann::json args;
    K kind;
    std::vector<std::string> labels, answers;  // in the order shown
    std::string dismissed;
  };
  // In these rows the confirming button comes last, and dismissing the box gives the same answer
  // as the first button. So YesNoCancel shows Cancel, No, Yes and is dismissed as "Cancel", while
  // a lone OK is dismissed as "Ok".
  const Case cases[] = {
      {{{"message", "Saved"}}, K::Info, {"OK"}, {"Ok"}, "Ok"},
      {{{"message", "Go on?"}, {"buttons", "OkCancel"}, {"kind", "warning"}}, K::Warning, {"Cancel", "OK"}, {"Cancel", "Ok"}, "Cancel"},
      {{{"message", "Remove?"}, {"buttons", "YesNo"}, {"kind", "error"}}, K::Error, {"No", "Yes"}, {"No", "Yes"}, "No"},
      {{{"message", "Keep?"}, {"buttons", "YesNoCancel"}}, K::Info, {"Cancel", "No", "Yes"}, {"Cancel", "No", "Yes"}, "Cancel"},
      {{{"message", "Delete page?"}, {"buttons", {{"ok", "Delete"}, {"cancel", "Keep"}}}}, K::Info, {"Keep", "Delete"}, {"Keep", "Delete"}, "Keep"},
      {{{"message", "Sync?"}, {"buttons", {{"yes", "Sync now"}, {"no", "Later"}}}}, K::Info, {"Later", "Sync now"}, {"Later", "Sync now"}, "Later"},
  };
  for (const auto& c : cases) {
    auto o = ws::parse_message_dialog_options(c.args);
    ASSERT_TRUE(o) << c.args << ": " << o.error();
    EXPECT_EQ(o->kind, c.kind) << c.args;
    std::vector<std::string> labels, answers;
    // Splits the buttons into two lists, so that a failure shows whether the labels or the answers
    // are wrong.
    for (const auto& b : o->buttons) labels.push_back(b.label), answers.push_back(b.answer);
    EXPECT_EQ(labels, c.labels) << c.args;
    EXPECT_EQ(answers, c.answers) << c.args;
    EXPECT_EQ(o->dismissed, c.dismissed) << c.args;
  }
  struct Bad {
    nlohmann::json args;
    const char* text;
  };
  // Separates a missing message, unknown names, half a yes/no pair, an object with no usable
  // label, and a value of the wrong type. Each must be refused instead of falling back to the
  // default OK button.
  for (const auto& b : std::vector<Bad>{
           {nlohmann::json::object(), "missing text argument \"message\""},
           {{{"message", "x"}, {"kind", "fatal"}}, "unknown message kind: fatal"},
           {{{"message", "x"}, {"buttons", "Maybe"}}, "unknown message buttons: Maybe"},
           {{{"message", "x"}, {"buttons", {{"yes", "Y"}}}}, "message buttons need both \"yes\" and \"no\""},
           {{{"message", "x"}, {"buttons", nlohmann::json::object()}}, "message buttons need an \"ok\" or a \"yes\" and a \"no\" label"},
           {{{"message", "x"}, {"buttons", 3}}, "message buttons must be a name or an object of labels"},
       }) {
    auto r = ws::parse_message_dialog_options(b.args);
    ASSERT_FALSE(r) << b.args;
    EXPECT_EQ(r.error(), b.text);
  }
  // Save options accept the same "options" wrapper and filter form as the open dialog.
  auto save = ws::parse_save_dialog_options({{"options", {{"title", "Export"}, {"defaultPath", "/home/u/deck.json"},
                                                          {"filters", {{{"name", "JSON"}, {"extensions", {"json"}}}}}}}});
  ASSERT_TRUE(save) << save.error();
  EXPECT_EQ(save->title, "Export");
  EXPECT_EQ(save->default_path, "/home/u/deck.json");
  ASSERT_EQ(save->filters.size(), 1u);
  EXPECT_EQ(save->filters[0].extensions, std::vector<std::string>{"json"});
}
