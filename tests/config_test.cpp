/*
 * Pins the values built into the application: its names, addresses, version, security policy and
 * icon, and the context put together from them. The tests call the configuration functions
 * directly and compare mostly exact values, so a wanted change of a setting has to be made here
 * too. The update address is built from VANTEL_UPDATE_HOST_URL and follows that setting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "build_settings.h"
#include "config/app_configuration.h"
#include "config/build_app_context.h"

using namespace vantel::config;

namespace {

// "name src1 src2" of one directive, or empty.
std::string directive(const std::string& csp, const std::string& name) {
  size_t start = 0;
  while (start < csp.size()) {
    // Directives are parted by a semicolon and a blank; the last one has none after it and runs to
    // the end of the text.
    size_t end = csp.find("; ", start);
    std::string d = csp.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The blank after the name keeps "style-src" from matching a longer name such as
    // "style-src-elem".
    if (d.rfind(name + " ", 0) == 0) return d;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return "";
}

}  // namespace

TEST(Configuration, RunTimeValues) {
  AppConfiguration c = app_configuration();
  EXPECT_EQ(c.product_name, "Vantel");
  EXPECT_EQ(c.identifier, "com.vantel.app");
  EXPECT_EQ(c.dev_url, "http://localhost:1420/");
  EXPECT_EQ(c.deep_link["desktop"]["schemes"], nlohmann::json::array({"vantel"}));
  EXPECT_TRUE(c.deep_link["mobile"].empty());
  EXPECT_EQ(c.updater["endpoints"], nlohmann::json::array({std::string(VANTEL_UPDATE_HOST_URL) + "/latest.json"}));
  // Only the length of the key is checked, not its text.
  EXPECT_EQ(c.updater["pubkey"].get<std::string>().size(), 152u);
  EXPECT_THAT(c.csp_exempt_directives, testing::ElementsAre("style-src"));
  EXPECT_THAT(c.external_bins, testing::ElementsAre("binaries/vantel-backend"));
}

TEST(Configuration, PackageVersionIsParsedSemver283) {
  PackageIdentity id = package_identity();
  EXPECT_EQ(id.version.major, 2u);
  EXPECT_EQ(id.version.minor, 8u);
  EXPECT_EQ(id.version.patch, 3u);
  EXPECT_TRUE(id.version.pre.empty());
  EXPECT_EQ(id.version.to_string(), "2.8.3");
  EXPECT_EQ(id.description, "Vantel - Remote Control System");
  EXPECT_EQ(id.crate_name, "vantel");
}

TEST(Configuration, SecurityPolicyDirectivesInOrder) {
  const std::string csp = content_security_policy();
  EXPECT_EQ(directive(csp, "style-src"), "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com");
  EXPECT_EQ(directive(csp, "script-src"), "script-src 'self'");
  EXPECT_EQ(directive(csp, "media-src"), "media-src 'self' http://localhost:5000 https://localhost:5443");
  EXPECT_EQ(directive(csp, "font-src"), "font-src 'self' https://fonts.gstatic.com");
  const std::string connect = directive(csp, "connect-src");
  for (const char* src : {"ws://localhost:5000", "http://localhost:5000", "wss://localhost:5443"})
    EXPECT_THAT(connect, testing::HasSubstr(src));
  // Embedded data is allowed for images, as the next check shows, but must not become a target for
  // connections.
  EXPECT_THAT(connect, testing::Not(testing::HasSubstr("data:")));
  EXPECT_THAT(directive(csp, "img-src"), testing::HasSubstr(" data: blob: "));
  std::vector<std::string> names;
  for (size_t s = 0; s < csp.size();) {
    // A name runs up to the first blank: "script-src 'self'" gives "script-src".
    names.push_back(csp.substr(s, csp.find(' ', s) - s));
    size_t n = csp.find("; ", s);
    // Needed to stop: npos + 2 wraps round to 1, and the loop would start over near the beginning.
    if (n == std::string::npos) break;
    s = n + 2;
  }
  EXPECT_THAT(names, testing::ElementsAre("default-src", "connect-src", "img-src", "media-src", "style-src",
                                          "font-src", "script-src"));
}

TEST(Configuration, DefaultIconIsOpaque32By32) {
  ws::Image icon = default_window_icon();
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  // 32 * 32 pixels of four bytes make 4096. The opacity is the fourth byte of a pixel, so the loop
  // starts at 3 and goes on by 4.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  for (size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 255);
  EXPECT_EQ(icon.rgba[0], 0);  // black corner
}

TEST(Configuration, ContextCarriesEmbeddedAssetsAndPluginSettings) {
  ws::AppContext ctx = build_app_context(embedded_asset_table());
  EXPECT_EQ(ctx.version.to_string(), "2.8.3");
  // The next line goes through this pointer, so a missing table ends the test here.
  ASSERT_NE(ctx.assets, nullptr);
  EXPECT_TRUE(ctx.assets->get("/index.html"));
  EXPECT_EQ(ctx.plugins["updater"]["endpoints"][0], std::string(VANTEL_UPDATE_HOST_URL) + "/latest.json");
}
