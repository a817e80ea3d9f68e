/*
 * Describes the embedded PNG as a 512 x 512 image that points at the bytes without decoding them.
 */
#include "app_icon.h"

#include <cstddef>
#include <cstdint>

extern const std::uint8_t kAppIconPng[];
extern const std::size_t kAppIconPngSize;

namespace vantel {

ws::Image app_icon() {
  ws::Image icon{kAppIconSize, kAppIconSize, {}, {}};
  icon.png = std::span<const std::uint8_t>(kAppIconPng, kAppIconPngSize);
  return icon;
}

}  // namespace vantel
