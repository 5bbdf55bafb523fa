// The primary producers, the purchase tickets and the sole-proprietor return as the menus call
// them.
#pragma once

namespace quorvel {

// The register of primary producers.
void osterm();
// The purchase tickets.
void felvas();
// The sole-proprietor return 2258.
void ev_bev();

}  // namespace quorvel
