// Reading ZIP archives held in memory: stored and deflated entries (zlib),
// ZIP64 sizes included, every CRC checked.
#pragma once
#include <cstdint>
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

class ZipArchive {
 public:
  // Reads the central directory; `bytes` must outlive the archive.
  static Result<ZipArchive> open(std::span<const std::uint8_t> bytes);

  // In the order of the central directory.
  const std::vector<ZipEntry>& entries() const { return entries_; }
  // The entry's plain bytes, checked against its size and CRC.
  Result<std::vector<std::uint8_t>> read(const ZipEntry& entry) const;

 private:
  ZipArchive(std::span<const std::uint8_t> bytes, std::vector<ZipEntry> entries)
      : bytes_(bytes), entries_(std::move(entries)) {}
  std::span<const std::uint8_t> bytes_;
  std::vector<ZipEntry> entries_;
};

}  // namespace ws
