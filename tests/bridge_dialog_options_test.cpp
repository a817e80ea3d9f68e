#include <gtest/gtest.h>

#include "windowshell/dialog_facility.h"

TEST(BridgeDialogOptions, ReadFromThePagesArguments) {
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
  EXPECT_TRUE(ws::parse_open_dialog_options(nlohmann::json::object()));
  EXPECT_TRUE(ws::parse_open_dialog_options({{"options", nullptr}}));

  struct Bad {
    nlohmann::json args;
    const char* text;
  };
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
