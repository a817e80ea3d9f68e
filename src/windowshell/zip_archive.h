// Reading ZIP archives held in memory: stored and deflated entries (zlib),
// ZIP64 sizes included, every CRC checked.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "result.h"

namespace ws {

struct ZipEntry {
  std::string name;  // as stored: "/"-separated, a folder ends in "/"
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t local_header = 0;  // offset of the entry's local header
  bool is_folder() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
};

// The most an archive may unpack to, all entries together, as its headers
// claim it; an archive that claims more is refused before anything is read.
inline constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{2} << 30;

class ZipArchive {
 public:
  using Sink = std::function<Status(std::span<const std::uint8_t>)>;

  // Reads the central directory and checks the sizes it claims; `bytes` must
  // outlive the archive.
  static Result<ZipArchive> open(std::span<const std::uint8_t> bytes);

  // In the order of the central directory.
  const std::vector<ZipEntry>& entries() const { return entries_; }
  // Hands the entry's plain bytes to `sink` piece by piece as they are
  // unpacked, then checks them against the entry's size and CRC: a failure
  // may come after some pieces went out.
  Status extract(const ZipEntry& entry, const Sink& sink) const;

 private:
  ZipArchive(std::span<const std::uint8_t> bytes, std::vector<ZipEntry> entries)
      : bytes_(bytes), entries_(std::move(entries)) {}
  std::span<const std::uint8_t> bytes_;
  std::vector<ZipEntry> entries_;
};

}  // namespace ws
