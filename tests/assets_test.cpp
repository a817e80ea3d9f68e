/*
 * Checks how embedded, Brotli-compressed assets are looked up, typed and given a content security
 * policy. The first tests use a small hand-made table, where each path has a known outcome, and
 * plain directive strings. The others read the table built into the program and compare its parts
 * with each other: script digests against the unpacked scripts, and font files against the
 * stylesheets that name them. A change to the built UI can therefore fail these tests without any
 * change to the serving code.
 */
#include <brotli/encode.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <map>
#include <set>

#include "config/app_configuration.h"
#include "config/embedded_assets.h"
#include "windowshell/assets.h"

using namespace vantel::config;

namespace {

std::vector<std::uint8_t> compress(const std::string& plain) {
  // `size` goes in as the capacity of the buffer and comes back as the compressed length, which
  // the resize below then applies.
  size_t size = BrotliEncoderMaxCompressedSize(plain.size()) + 16;
  std::vector<std::uint8_t> out(size);
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                        reinterpret_cast<const std::uint8_t*>(plain.data()), &size, out.data());
  out.resize(size);
  return out;
}

// A small table in the generated layout: sorted keys, Brotli bytes.
struct Fixture {
  std::map<std::string, std::string> plain = {
      {"/index.html", "<!doctype html><title>shell</title>"},
      {"/about.html", "<p>about</p>"},
      {"/docs/index.html", "<p>docs</p>"},
      {"/assets/app.js", "console.log('app')"},
      {"/assets/app.css", "body{}"},
      {"/assets/logo.png", "\x89PNG"},
      {"/broken.js", "never decodes"},
  };
  std::vector<std::vector<std::uint8_t>> stored;
  std::vector<AssetEntry> entries;
  std::unique_ptr<EmbeddedAssets> assets;

  // The entries point into the keys of `plain` and the buffers of `stored`, so neither may change
  // after this. `stored` is filled completely first, and both loops walk the same sorted map, so
  // index i belongs to the same key. `assets` is declared last and thus destroyed before the data
  // it was built from.
  Fixture() {
    // Three bytes that are no valid Brotli stream stand for a damaged entry.
    for (auto& [key, text] : plain) stored.push_back(key == "/broken.js" ? std::vector<std::uint8_t>{1, 2, 3} : compress(text));
    size_t i = 0;
    for (auto& [key, text] : plain) {
      entries.push_back({key.c_str(), stored[i].data(), stored[i].size(), text.size()});
      ++i;
    }
    assets = std::make_unique<EmbeddedAssets>(entries, std::vector<std::string>{"'sha256-abc='"});
  }
};

}  // namespace

TEST(AssetServing, RequestPathsAndFallbacks) {
  Fixture f;
  struct Case {
    const char* path;
    const char* key;
    const char* type;
  };
  // The rows cover, in turn: the root, a missing leading or extra trailing slash, file types, an
  // added .html, a folder's index page, and the fallback to /index.html for whatever is not found.
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/assets/app.js", "/assets/app.js", "text/javascript"},
      {"assets/app.js", "/assets/app.js", "text/javascript"},
      {"/assets/app.js/", "/assets/app.js", "text/javascript"},
      {"/assets/app.css", "/assets/app.css", "text/css"},
      {"/assets/logo.png", "/assets/logo.png", "image/png"},
      {"/about", "/about.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/settings", "/index.html", "text/html"},           // client-side route
      {"/assets/missing.js", "/index.html", "text/html"},  // missing script
      {"/broken.js", "/index.html", "text/html"},          // undecodable entry counts as absent
      {"/ASSETS/APP.JS", "/index.html", "text/html"},      // keys are exact
  };
  for (const auto& c : cases) {
    auto r = ws::serve_asset(*f.assets, c.path, "script-src 'self'; style-src 'self'");
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->key, c.key) << c.path;
    EXPECT_EQ(r->content_type, c.type) << c.path;
    EXPECT_EQ(std::string(r->body.begin(), r->body.end()), f.plain[c.key]) << c.path;
    // The policy accompanies HTML pages and nothing else, including pages reached through the
    // fallback.
    EXPECT_EQ(r->csp.has_value(), std::string(c.type) == "text/html") << c.path;
  }
}

// Digests go behind the existing sources of script-src and leave the other directives alone; where
// there is no script-src, one is added at the end.
TEST(AssetServing, DigestsGoIntoScriptSrcOnly) {
  EXPECT_EQ(ws::add_script_sources("default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self'",
                                   {"'sha256-a'", "'sha256-b'"}),
            "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' 'sha256-a' 'sha256-b'");
  EXPECT_EQ(ws::add_script_sources("style-src 'self'", {"'sha256-a'"}), "style-src 'self'; script-src 'sha256-a'");
}

TEST(EmbeddedAssetTable, DigestsMatchThePlainScripts) {
  ASSERT_GE(sodium_init(), 0);
  AssetTable table = embedded_asset_table();
  std::vector<std::string> digests(table.script_digests.begin(), table.script_digests.end());
  EmbeddedAssets assets(table.entries, digests);
  std::vector<std::string> expected;
  for (const auto& key : assets.keys()) {
    // The length test comes first because size() - 3 would wrap for a shorter key.
    if (key.size() < 3 || key.compare(key.size() - 3, 3, ".js") != 0) continue;
    auto plain = assets.get(key);
    ASSERT_TRUE(plain) << key;
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, plain->data(), plain->size());
    // The length macro counts the closing zero byte, so the buffer can be appended as a C string.
    char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, hash, sizeof hash, sodium_base64_VARIANT_ORIGINAL);
    expected.push_back(std::string("'sha256-") + b64 + "'");
  }
  // Guards against two empty lists comparing equal below.
  EXPECT_FALSE(expected.empty());
  // Vectors compare in order, so the digests must be listed in the same order as the script keys.
  EXPECT_EQ(digests, expected);
  // 8 characters of 'sha256- with its opening quote, 44 of Base64 for 32 bytes, and the closing
  // quote make 53.
  for (const auto& d : digests) EXPECT_EQ(d.size(), 53u);
}

TEST(EmbeddedAssetTable, PageShellCarriesThePolicyWithDigests) {
  AssetTable table = embedded_asset_table();
  std::vector<std::string> digests(table.script_digests.begin(), table.script_digests.end());
  EmbeddedAssets assets(table.entries, digests);
  auto r = ws::serve_asset(assets, "/", content_security_policy());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->content_type, "text/html");
  ASSERT_TRUE(r->csp);
  // The semicolons on both sides make sure that the directive is whole, with no digest added to
  // it.
  EXPECT_THAT(*r->csp, testing::HasSubstr("; style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "));
  std::string script = "script-src 'self'";
  for (const auto& d : digests) script += " " + d;
  // script-src must be the last directive and end with the digests in table order, with nothing
  // after them.
  EXPECT_THAT(*r->csp, testing::EndsWith(script));
}

// The shell's policy admits fonts from 'self' (and the font host) only: every
// font of the built UI is a file of its own in the table, served as a font,
// and no stylesheet or script carries one as a data: address.
TEST(EmbeddedAssetTable, EveryFontIsAFileOfTheBuiltUi) {
  AssetTable table = embedded_asset_table();
  std::vector<std::string> digests(table.script_digests.begin(), table.script_digests.end());
  EmbeddedAssets assets(table.entries, digests);
  std::vector<std::string> fonts;
  std::size_t font_faces = 0;
  for (const auto& key : assets.keys()) {
    const std::string type = ws::content_type_for(key);
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    if (type.rfind("font/", 0) == 0) fonts.push_back(key);
    if (type != "text/css" && type != "text/javascript" && type != "text/html") continue;
    auto plain = assets.get(key);
    ASSERT_TRUE(plain) << key;
    std::string text(plain->begin(), plain->end());
    // The search for data: addresses ignores case, while `text` keeps its case for the lookups of
    // file names below.
    std::string lower = text;
    // The cast matters for bytes above 127: tolower is undefined for a negative char.
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* inline_font : {"data:font/", "data:application/font", "data:application/x-font"})
      EXPECT_EQ(lower.find(inline_font), std::string::npos) << key << " holds a font as " << inline_font << "...";
    if (type != "text/css") continue;
    // Each url() of a @font-face names a font file of the table.
    for (auto face = text.find("@font-face"); face != std::string::npos; face = text.find("@font-face", face + 1)) {
      ++font_faces;
      const auto end = text.find('}', face);
      ASSERT_NE(end, std::string::npos);
      // The block runs up to the first closing brace, which is enough because a @font-face holds
      // no nested blocks.
      const std::string block = text.substr(face, end - face);
      std::size_t urls = 0;
      for (auto at = block.find("url("); at != std::string::npos; at = block.find("url(", at + 4)) {
        // Cuts out what stands between the brackets. For url("/a.woff2") at 0 the closing bracket
        // is at 14, so 10 characters from 4 are taken; dropping the quotes leaves /a.woff2.
        std::string ref = block.substr(at + 4, block.find(')', at) - at - 4);
        if (!ref.empty() && (ref.front() == '"' || ref.front() == '\'')) ref = ref.substr(1, ref.size() - 2);
        ++urls;
        EXPECT_EQ(ws::content_type_for(ref).rfind("font/", 0), 0u) << key << ": " << ref;
        EXPECT_TRUE(assets.get(ref)) << key << " names " << ref << ", which the table does not hold";
      }
      // A @font-face without any url() would otherwise pass unnoticed, since the inner loop would
      // not run.
      EXPECT_GT(urls, 0u) << block;
    }
  }
  // Without these two checks a table that holds no fonts at all would pass the loops above.
  EXPECT_GT(font_faces, 0u) << "the built UI declares no font";
  EXPECT_FALSE(fonts.empty()) << "the built UI holds no font file";
}

// WebKitGTK takes WOFF2, so a .woff fallback (or any other format) would be
// bytes carried and never loaded, as would a file no @font-face names.
TEST(EmbeddedAssetTable, EveryFontFileIsAWoff2ThatAFontFaceNames) {
  AssetTable table = embedded_asset_table();
  std::vector<std::string> digests(table.script_digests.begin(), table.script_digests.end());
  EmbeddedAssets assets(table.entries, digests);
  // Collected from all stylesheets before any font file is judged, since a file may be named by a
  // sheet that comes later in the table. A set, because several faces may name the same file.
  std::set<std::string> named;
  for (const auto& key : assets.keys()) {
    if (ws::content_type_for(key) != "text/css") continue;
    auto plain = assets.get(key);
    ASSERT_TRUE(plain) << key;
    const std::string text(plain->begin(), plain->end());
    for (auto face = text.find("@font-face"); face != std::string::npos; face = text.find("@font-face", face + 1)) {
      const std::string block = text.substr(face, text.find('}', face) - face);
      for (auto at = block.find("url("); at != std::string::npos; at = block.find("url(", at + 4)) {
        std::string ref = block.substr(at + 4, block.find(')', at) - at - 4);
        if (!ref.empty() && (ref.front() == '"' || ref.front() == '\'')) ref = ref.substr(1, ref.size() - 2);
        named.insert(ref);
      }
    }
  }
  for (const auto& key : assets.keys()) {
    const std::string type = ws::content_type_for(key);
    if (type.rfind("font/", 0) != 0) continue;
    EXPECT_EQ(type, "font/woff2") << key;
    // Names are compared exactly, so a url() must spell the path just as the table's key does.
    EXPECT_TRUE(named.contains(key)) << key << " is named by no @font-face";
  }
  // The other direction: a stylesheet may not name a font in another format, even if the table
  // lacks that file.
  for (const auto& ref : named) EXPECT_EQ(ws::content_type_for(ref), "font/woff2") << ref;
}
