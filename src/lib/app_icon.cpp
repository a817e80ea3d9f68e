#include "app_icon.h"

#include <cstdint>

extern const std::uint8_t kAppIconRgba[vantel::kAppIconSize * vantel::kAppIconSize * 4];

namespace vantel {

ws::Image app_icon() {
  return ws::Image{kAppIconSize, kAppIconSize,
                   std::vector<std::uint8_t>(std::begin(kAppIconRgba), std::end(kAppIconRgba))};
}

}  // namespace vantel
