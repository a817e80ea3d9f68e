// Draws the application icon and writes every icon file from it, or turns
// the 512 x 512 RGBA PNG into a source file for the shell to embed.
//   icon_tool generate <folder>
//   icon_tool embed <icon.png> <out.cpp>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The side of the master image in pixels. The lengths in shade are fixed for this size: a half
// width of 240 around the centre at 256 leaves a margin of 16.
constexpr int kSize = 512;

// Channels run from 0 to 1, and the colour is not multiplied by the alpha.
struct Rgba {
  double r, g, b, a;
};

// Signed distance to a rounded square centred in the icon (negative inside).
double rounded_square(double x, double y, double half, double radius) {
  // Taking absolute values folds the four corners into one, and qx and qy are then offsets from
  // the centre of that corner's arc. With half 240 and radius 96, the point (240, 0) gives qx 96
  // and qy -144, so the result is 96 + 0 - 96 = 0, on the edge. The centre gives -144 - 96 = -240.
  double qx = std::abs(x) - (half - radius), qy = std::abs(y) - (half - radius);
  double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// A dark tile with a copper rim around a 2 x 2 grid of keys, the top-left one lit.
Rgba shade(double x, double y) {
  const double c = kSize / 2.0;
  double px = x - c, py = y - c;
  Rgba clear{0, 0, 0, 0};
  double outer = rounded_square(px, py, 240, 96);
  if (outer > 0) return clear;
  Rgba out{0x14 / 255.0, 0x12 / 255.0, 0x11 / 255.0, 1};
  // The rim is the band less than 22 pixels inside the edge; anything deeper keeps the dark tile
  // colour.
  if (outer > -22) out = {0xC8 / 255.0, 0x6A / 255.0, 0x2E / 255.0, 1};
  // start is -(130 + 14) = -144, so the key centres fall at -144 + 65 = -79 and at 79, which keeps
  // the grid centred on the tile.
  const double key = 130, gap = 28, start = -(key + gap / 2);
  for (int ky = 0; ky < 2; ++ky)
    for (int kx = 0; kx < 2; ++kx) {
      double kcx = start + kx * (key + gap) + key / 2, kcy = start + ky * (key + gap) + key / 2;
      // Keys do not overlap, so at most one of the four replaces the tile colour.
      if (rounded_square(px - kcx, py - kcy, key / 2, 26) <= 0)
        out = kx == 0 && ky == 0 ? Rgba{0xF0 / 255.0, 0x8A / 255.0, 0x3C / 255.0, 1}
                                 : Rgba{0x3A / 255.0, 0x34 / 255.0, 0x30 / 255.0, 1};
    }
  return out;
}

// Averages 16 samples of shade for each pixel. The result is rows of four bytes a pixel with no
// padding, which is the row stride generate passes on.
std::vector<std::uint8_t> draw() {
  std::vector<std::uint8_t> px(kSize * kSize * 4);
  const int ss = 4;  // samples per axis, for smooth edges
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          // Samples sit in the middle of their cells, at 0.125, 0.375, 0.625 and 0.875 of the
          // pixel, so none lies on its border.
          Rgba s = shade(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss);
          // Colour is weighted by alpha so that clear samples do not darken the edge. If 4 of 16
          // samples hit the rim, a is 4 and the alpha byte is 64, while red is still the full
          // 0xC8.
          r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
        }
      std::uint8_t* p = &px[(y * kSize + x) * 4];
      double n = ss * ss;
      p[3] = static_cast<std::uint8_t>(std::lround(a / n * 255));
      // A pixel with no covered sample would divide by zero here; it keeps the zeros the vector
      // started with.
      if (a > 0) {
        p[0] = static_cast<std::uint8_t>(std::lround(r / a * 255));
        p[1] = static_cast<std::uint8_t>(std::lround(g / a * 255));
        p[2] = static_cast<std::uint8_t>(std::lround(b / a * 255));
      }
    }
  return px;
}

// Scales a copy and leaves src to the caller. err is set only when saving fails, and clearing it
// while null does nothing.
bool save_png(GdkPixbuf* src, int size, const std::string& path) {
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(src, size, size, GDK_INTERP_HYPER);
  GError* err = nullptr;
  bool ok = gdk_pixbuf_save(scaled, path.c_str(), "png", &err, nullptr);
  if (!ok) std::cerr << path << ": " << err->message << "\n";
  g_clear_error(&err);
  g_object_unref(scaled);
  return ok;
}

// GLib allocates the encoded buffer, so it is copied into a vector and released with g_free.
std::vector<char> png_bytes(GdkPixbuf* src, int size) {
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(src, size, size, GDK_INTERP_HYPER);
  gchar* buf = nullptr;
  gsize len = 0;
  gdk_pixbuf_save_to_buffer(scaled, &buf, &len, "png", nullptr, nullptr);
  std::vector<char> out(buf, buf + len);
  g_free(buf);
  g_object_unref(scaled);
  return out;
}

// Apple icon files store lengths with the high byte first: 512 becomes 00 00 02 00.
void put_be32(std::vector<char>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

// Apple icon file: PNG entries of 128, 256 and 512 pixels.
std::vector<char> icns(GdkPixbuf* src) {
  std::vector<char> body;
  const std::pair<const char*, int> entries[] = {{"ic07", 128}, {"ic08", 256}, {"ic09", 512}};
  for (auto [type, size] : entries) {
    std::vector<char> png = png_bytes(src, size);
    // Four characters exactly; the literal's closing zero must not get into the file.
    body.insert(body.end(), type, type + 4);
    // An entry's length counts its own header too, four bytes of type and four of length. The
    // total below counts the file header in the same way.
    put_be32(body, static_cast<std::uint32_t>(png.size() + 8));
    body.insert(body.end(), png.begin(), png.end());
  }
  std::vector<char> out = {'i', 'c', 'n', 's'};
  put_be32(out, static_cast<std::uint32_t>(body.size() + 8));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Windows icon fields are stored low byte first, in widths of 1, 2 or 4 bytes.
void put_le(std::vector<char>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Windows icon file holding PNG images of 16 to 256 pixels.
std::vector<char> ico(GdkPixbuf* src) {
  const int sizes[] = {16, 32, 48, 64, 128, 256};
  std::vector<std::vector<char>> images;
  for (int s : sizes) images.push_back(png_bytes(src, s));
  std::vector<char> out;
  // The file header: a reserved zero, type 1 for icons, then the number of images.
  put_le(out, 0, 2);
  put_le(out, 1, 2);
  put_le(out, static_cast<std::uint32_t>(images.size()), 2);
  // Image data starts after the 6-byte header and one 16-byte entry per image, so with six images
  // the first lies at 6 + 96 = 102.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    int s = sizes[i];
    // Width and height have one byte each, which cannot hold 256; the format reads 0 as 256.
    out.push_back(static_cast<char>(s == 256 ? 0 : s));
    out.push_back(static_cast<char>(s == 256 ? 0 : s));
    // No palette and a reserved zero, then one colour plane and 32 bits per pixel.
    put_le(out, 0, 1);
    put_le(out, 0, 1);
    put_le(out, 1, 2);
    put_le(out, 32, 2);
    put_le(out, static_cast<std::uint32_t>(images[i].size()), 4);
    put_le(out, offset, 4);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  // The images must follow in the order of the entries, since each offset was summed from the
  // sizes before it.
  for (auto& img : images) out.insert(out.end(), img.begin(), img.end());
  return out;
}

bool write_file(const std::string& path, const void* data, size_t size) {
  std::ofstream f(path, std::ios::binary);
  f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // A failed open leaves the stream in a failed state, so this one test reports both that and a
  // failed write.
  if (!f) std::cerr << "cannot write " << path << "\n";
  return static_cast<bool>(f);
}

int generate(const std::string& dir) {
  std::vector<std::uint8_t> px = draw();
  // The pixbuf borrows the pixels without copying them and has no release callback, so px must
  // outlive pb.
  GdkPixbuf* pb = gdk_pixbuf_new_from_data(px.data(), GDK_COLORSPACE_RGB, TRUE, 8, kSize, kSize, kSize * 4,
                                           nullptr, nullptr);
  // The chain stops at the first failure, and the two container files are only built once all the
  // PNGs are saved. The @2x file is 256 pixels wide because it stands for 128 at double scale.
  bool ok = save_png(pb, 32, dir + "/32x32.png") &&
            save_png(pb, 128, dir + "/128x128.png") && save_png(pb, 256, dir + "/128x128@2x.png") &&
            save_png(pb, 512, dir + "/icon.png");
  if (ok) {
    auto i = icns(pb);
    auto w = ico(pb);
    ok = write_file(dir + "/icon.icns", i.data(), i.size()) && write_file(dir + "/icon.ico", w.data(), w.size());
  }
  g_object_unref(pb);
  return ok ? 0 : 1;
}

// The PNG as it is, once it is known to decode to the 512 x 512 RGBA image.
int embed(const std::string& in, const std::string& out) {
  std::ifstream f(in, std::ios::binary);
  std::vector<unsigned char> png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  GError* err = nullptr;
  GdkPixbuf* pb = gdk_pixbuf_new_from_file(in.c_str(), &err);
  // A file that cannot be loaded leaves pb null and err set. One that loads with the wrong shape
  // leaves err null, so the message below has no reason to add.
  const bool fits = pb && gdk_pixbuf_get_width(pb) == kSize && gdk_pixbuf_get_height(pb) == kSize &&
                    gdk_pixbuf_get_n_channels(pb) == 4 && gdk_pixbuf_get_bits_per_sample(pb) == 8;
  if (pb) g_object_unref(pb);
  if (!fits) {
    std::cerr << in << ": expected a " << kSize << " x " << kSize << " RGBA PNG" << (err ? ": " : "")
              << (err ? err->message : "") << "\n";
    g_clear_error(&err);
    return 1;
  }
  // A const at namespace scope is private to its source file in C++; the extern declarations
  // before the definitions let other files link to them.
  std::string text = "// Generated from icons/icon.png.\n#include <cstddef>\n#include <cstdint>\n"
                     "extern const std::uint8_t kAppIconPng[];\nextern const std::size_t kAppIconPngSize;\n"
                     "const std::uint8_t kAppIconPng[] = {\n";
  // The longest text is "255," with its closing zero, five bytes.
  char buf[8];
  for (size_t i = 0; i < png.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%u,", png[i]);
    text += buf;
    if (i % 32 == 31) text += '\n';
  }
  text += "};\nconst std::size_t kAppIconPngSize = sizeof kAppIconPng;\n";
  return write_file(out, text.data(), text.size()) ? 0 : 1;
}

}  // namespace

// Exits with 0 when done, 1 when the work fails and 2 when the mode or the number of arguments is
// wrong.
int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "generate" && argc == 3) return generate(argv[2]);
  if (mode == "embed" && argc == 4) return embed(argv[2], argv[3]);
  std::cerr << "usage: icon_tool generate <folder> | icon_tool embed <icon.png> <out.cpp>\n";
  return 2;
}
