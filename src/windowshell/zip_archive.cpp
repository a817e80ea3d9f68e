/*
 * Parses a ZIP archive from a byte span and unpacks its entries in bounded pieces. open() finds
 * the end record by scanning backwards, follows it to the central directory and turns that into a
 * list of entries, refusing sizes that cannot be true. extract() goes from an entry to its local
 * header, then copies or inflates the data into the sink while it keeps a running CRC and byte
 * count. Offsets come from the archive itself, so they are tested against the span before the
 * bytes behind them are read.
 */
#include "zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace ws {
namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64EndLocator = 0x07064b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
// Deflate cannot expand a byte into more than about a thousand.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

Error not_a_zip() { return error("Not a zip archive"); }
Error inconsistent() { return error("Zip archive inconsistent"); }

// Little-endian fields at checked offsets.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
  // Subtracts rather than adding `at + n`, which could wrap for a huge 64-bit offset and pass the
  // test.
  bool has(std::uint64_t at, std::uint64_t n) const { return at <= b_.size() && n <= b_.size() - at; }
  // Starts at the highest byte and shifts down to the lowest: bytes 34 12 give 0x1234. It does not
  // check the range, so callers must have done so.
  std::uint64_t le(std::uint64_t at, int n) const {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b_[at + i];
    return v;
  }
  std::uint16_t u16(std::uint64_t at) const { return static_cast<std::uint16_t>(le(at, 2)); }
  std::uint32_t u32(std::uint64_t at) const { return static_cast<std::uint32_t>(le(at, 4)); }
  std::uint64_t u64(std::uint64_t at) const { return le(at, 8); }
  std::span<const std::uint8_t> bytes(std::uint64_t at, std::uint64_t n) const { return b_.subspan(at, n); }
  std::uint64_t size() const { return b_.size(); }

 private:
  std::span<const std::uint8_t> b_;
};

struct Directory {
  std::uint64_t count = 0, size = 0, offset = 0;
};

Result<Directory> find_directory(const Reader& r) {
  if (r.size() < 22) return not_a_zip();
  // The end record sits in the last 22 bytes plus at most a 64 KiB comment.
  const std::uint64_t lowest = r.size() > 22 + 0xFFFF ? r.size() - 22 - 0xFFFF : 0;
  // Scans from the last possible position towards the front. The loop leaves by the break at
  // `lowest`, before --at could wrap below zero.
  for (std::uint64_t at = r.size() - 22;; --at) {
    // The signature may also occur by chance inside a comment; a match counts only if its own
    // comment length fits in the bytes that remain.
    if (r.u32(at) == kEndOfDirectory && at + 22 + r.u16(at + 20) <= r.size()) {
      if (r.u16(at + 4) != 0 || r.u16(at + 6) != 0) return error("Multi-disk zip archives not supported");
      Directory d{r.u16(at + 10), r.u32(at + 12), r.u32(at + 16)};
      // A field filled with ones means that the real value is in the ZIP64 end record. Its 20-byte
      // locator stands right before this record and holds the offset of that record at byte 8,
      // hence at - 12.
      if (d.count == 0xFFFF || d.size == 0xFFFFFFFF || d.offset == 0xFFFFFFFF) {
        if (at < 20 || r.u32(at - 20) != kZip64EndLocator) return inconsistent();
        std::uint64_t end64 = r.u64(at - 12);
        if (!r.has(end64, 56) || r.u32(end64) != kZip64End) return inconsistent();
        d = {r.u64(end64 + 32), r.u64(end64 + 40), r.u64(end64 + 48)};
      }
      // With this checked, offset + size cannot wrap, and open() may use the sum as the
      // directory's end.
      if (!r.has(d.offset, d.size)) return inconsistent();
      return d;
    }
    if (at == lowest) break;
  }
  return not_a_zip();
}

// Sizes and offset that the entry keeps in its ZIP64 extra field.
bool read_zip64_extra(const Reader& r, std::uint64_t at, std::uint64_t len, ZipEntry& e) {
  const std::uint64_t end = at + len;
  while (at + 4 <= end) {
    std::uint16_t id = r.u16(at), n = r.u16(at + 2);
    at += 4;
    if (at + n > end) return false;
    if (id == 0x0001) {
      std::uint64_t p = at;
      // The extra field holds just the values whose 32-bit field is all ones, in the order size,
      // compressed size, offset. If only the offset is marked, it is therefore the first 8 bytes.
      auto take = [&](std::uint64_t& field) {
        if (field != 0xFFFFFFFF) return true;
        if (p + 8 > at + n) return false;
        field = r.u64(p);
        p += 8;
        return true;
      };
      return take(e.size) && take(e.compressed_size) && take(e.local_header);
    }
    at += n;
  }
  // Without a ZIP64 record the 32-bit values stand as they are, unless one of them is still the
  // marker.
  return e.size != 0xFFFFFFFF && e.compressed_size != 0xFFFFFFFF && e.local_header != 0xFFFFFFFF;
}

// Deflate cannot expand a byte into more than about a thousand.
Status check_claimed_size(const ZipEntry& e) {
  // The division avoids overflow, and the + 1 leaves slack for rounding and tiny inputs: 10
  // compressed bytes may claim up to 12383 bytes, while 12384 / 1032 = 12 exceeds 11 and is
  // refused.
  if (e.method == 8 && e.size / kMaxDeflateRatio > e.compressed_size + 1)
    return error("Zip entry " + e.name + " claims " + std::to_string(e.size) + " bytes, more than its " +
                 std::to_string(e.compressed_size) + " compressed bytes can hold");
  return {};
}

}  // namespace

Result<ZipArchive> ZipArchive::open(std::span<const std::uint8_t> bytes) {
  Reader r(bytes);
  WS_TRY_ASSIGN(const auto dir, find_directory(r));
  std::vector<ZipEntry> entries;
  std::uint64_t claimed = 0;
  std::uint64_t at = dir.offset;
  const std::uint64_t end = dir.offset + dir.size;
  for (std::uint64_t i = 0; i < dir.count; ++i) {
    // This also stops a false entry count, since the loop fails at the first entry that does not
    // fit in the directory.
    if (at + 46 > end || r.u32(at) != kDirectoryEntry) return inconsistent();
    ZipEntry e;
    e.flags = r.u16(at + 8);
    e.method = r.u16(at + 10);
    e.crc = r.u32(at + 16);
    e.compressed_size = r.u32(at + 20);
    e.size = r.u32(at + 24);
    const std::uint16_t name_len = r.u16(at + 28), extra_len = r.u16(at + 30), comment_len = r.u16(at + 32);
    e.local_header = r.u32(at + 42);
    if (at + 46 + name_len + extra_len + comment_len > end) return inconsistent();
    auto name = r.bytes(at + 46, name_len);
    e.name.assign(name.begin(), name.end());
    if (!read_zip64_extra(r, at + 46 + name_len, extra_len, e)) return inconsistent();
    WS_TRY(check_claimed_size(e));
    // Sums of sizes below 2^64 each never wrap here: both stay under the limit.
    if (e.size > kMaxUnpackedBytes || claimed > kMaxUnpackedBytes - e.size)
      return error("Zip archive claims more than " + std::to_string(kMaxUnpackedBytes) + " bytes unpacked (entry " +
                   e.name + ": " + std::to_string(e.size) + " bytes)");
    claimed += e.size;
    entries.push_back(std::move(e));
    at += 46 + name_len + extra_len + comment_len;
  }
  return ZipArchive(bytes, std::move(entries));
}

Status ZipArchive::extract(const ZipEntry& e, const Sink& sink) const {
  Reader r(bytes_);
  if (e.flags & 1) return error("Encrypted zip entries not supported: " + e.name);
  if (!r.has(e.local_header, 30) || r.u32(e.local_header) != kLocalHeader) return inconsistent();
  // The name and extra lengths are read again from the local header, because they may differ from
  // those in the central directory.
  const std::uint64_t data = e.local_header + 30 + r.u16(e.local_header + 26) + r.u16(e.local_header + 28);
  if (!r.has(data, e.compressed_size)) return inconsistent();
  auto stored = r.bytes(data, e.compressed_size);

  constexpr std::size_t kPiece = 256 * 1024;
  uLong crc = crc32_z(0, nullptr, 0);
  std::uint64_t total = 0;
  // Both methods pass their output through here, so CRC and total cover exactly the bytes offered
  // to the sink.
  auto hand_on = [&](std::span<const std::uint8_t> piece) -> Status {
    crc = crc32_z(crc, piece.data(), piece.size());
    total += piece.size();
    return sink(piece);
  };
  if (e.method == 0) {
    if (e.compressed_size != e.size) return inconsistent();
    for (std::size_t at = 0; at < stored.size(); at += kPiece)
      WS_TRY(hand_on(stored.subspan(at, std::min(kPiece, stored.size() - at))));
  } else if (e.method == 8) {
    WS_TRY(check_claimed_size(e));
    z_stream z{};
    // Negative window bits select raw deflate data, which in a ZIP entry has no zlib header or
    // trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return error("zlib could not be initialised");
    std::vector<std::uint8_t> out(kPiece);
    std::size_t fed = 0;
    int rc = Z_OK;
    Status failed;
    while (rc != Z_STREAM_END) {
      if (z.avail_in == 0 && fed < stored.size()) {
        // zlib counts in 32 bits: the input goes in slices.
        const std::size_t n = std::min<std::size_t>(stored.size() - fed, 1u << 30);
        z.next_in = const_cast<Bytef*>(stored.data() + fed);
        z.avail_in = static_cast<uInt>(n);
        fed += n;
      }
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      // If the input has run out before the end of the stream, inflate makes no progress and
      // returns Z_BUF_ERROR, so the loop cannot spin on cut-off data.
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) {
        std::string why = z.msg ? z.msg : rc == Z_BUF_ERROR ? "the data ends too soon" : "error " + std::to_string(rc);
        failed = error("Zip entry could not be decompressed: " + e.name + ": " + why);
        break;
      }
      const std::size_t produced = out.size() - z.avail_out;
      // Tested before the piece goes out, so the sink never gets more than the claimed size.
      if (total + produced > e.size) {
        failed = error("Zip entry " + e.name + " unpacks to more than the " + std::to_string(e.size) + " bytes it claims");
        break;
      }
      if (produced > 0)
        if (auto s = hand_on({out.data(), produced}); !s) {
          failed = s;
          break;
        }
    }
    // Errors inside the loop break instead of returning, so that zlib's state is released here on
    // those paths too.
    inflateEnd(&z);
    // A Status tests true on success, and `failed` starts out as success, so this returns only
    // when an error was stored.
    if (!failed) return failed;
  } else {
    return error("Compression method not supported: " + e.name);
  }
  // Catches a stream that ends properly but too early; too much output was refused above.
  if (total != e.size)
    return error("Zip entry " + e.name + " unpacks to " + std::to_string(total) + " bytes, not the " +
                 std::to_string(e.size) + " it claims");
  if (crc != e.crc) return error("CRC error in zip entry: " + e.name);
  return {};
}

}  // namespace ws
