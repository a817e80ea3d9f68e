/*
 * Registers a link scheme through the facility of an app built on a fake event loop, then checks
 * what landed under HKEY_CURRENT_USER by reading it with the Windows API. The test works on the
 * real registry of the user running it, so it deletes the scheme's key before and after. A failed
 * ASSERT skips the last delete; the next run's first one then clears the key.
 */
#include <gtest/gtest.h>

#include "fake_event_loop.h"
#include "windows_support.h"
#include "windowshell/app.h"
#include "windowshell/deep_link_facility.h"

using namespace windows_support;

namespace {

// The text of a REG_SZ value, read back through the registry API.
std::optional<std::string> registry_text(const std::string& key, const std::string& name) {
  const std::wstring k = wide(key), n = wide(name);
  DWORD type = 0, size = 0;
  const wchar_t* value_name = name.empty() ? nullptr : n.c_str();
  if (RegGetValueW(HKEY_CURRENT_USER, k.c_str(), value_name, RRF_RT_ANY, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The first call gives the size in bytes, terminator included: an empty text has 2 bytes, so one
  // wchar_t, and is cut to "" below. That keeps it apart from a missing value, which is nullopt.
  std::wstring data(size / sizeof(wchar_t), L'\0');
  if (RegGetValueW(HKEY_CURRENT_USER, k.c_str(), value_name, RRF_RT_ANY, &type, data.data(), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  data.resize(wcsnlen(data.c_str(), data.size()));
  return narrow(data);
}

std::unique_ptr<ws::App> app_with_links() {
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::DeepLinkFacility>([] { return std::vector<std::string>{"vantel"}; }));
  ws::AppContext ctx;
  ctx.identifier = "com.vantel.app";
  auto app = b.build(ctx, std::make_unique<testing_support::FakeEventLoop>());
  if (!app) throw std::runtime_error(app.error());
  return std::move(*app);
}

}  // namespace

TEST(WindowsSchemeRegistration, ValuesReadBackThroughTheRegistry) {
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\vantel");
  auto app = app_with_links();
  auto* links = app->facility<ws::DeepLinkFacility>();
  ASSERT_TRUE(links->register_scheme(*app, "Vantel").ok());

  const std::string exe = ws::platform::executable_path();
  ASSERT_FALSE(exe.empty());
  EXPECT_NE(exe.rfind("\\\\?\\", 0), 0u);
  const auto expected = ws::scheme_registry_values("vantel", "com.vantel.app", exe);
  // Without the count, an empty list would let the loop pass having compared nothing.
  ASSERT_EQ(expected.size(), 4u);
  for (const auto& v : expected) EXPECT_EQ(registry_text(v.key, v.name), v.data) << v.key << " " << v.name;
  EXPECT_EQ(registry_text("Software\\Classes\\vantel", ""), "URL:com.vantel.app protocol");
  EXPECT_EQ(registry_text("Software\\Classes\\vantel", "URL Protocol"), "");
  EXPECT_EQ(registry_text("Software\\Classes\\vantel\\DefaultIcon", ""), exe + ",0");
  // Quotes keep a program path with spaces, and the link put in for %1, one argument each.
  EXPECT_EQ(registry_text("Software\\Classes\\vantel\\shell\\open\\command", ""), "\"" + exe + "\" \"%1\"");

  // A second registration writes the same values again.
  ASSERT_TRUE(links->register_scheme(*app, "vantel").ok());
  EXPECT_EQ(registry_text("Software\\Classes\\vantel\\DefaultIcon", ""), exe + ",0");
  EXPECT_EQ(links->register_scheme(*app, "no scheme").error(), "invalid scheme name: no scheme");
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\vantel"), ERROR_SUCCESS);
}
