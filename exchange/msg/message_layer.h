// What the item operations of libquillon need of the message layer besides the
// exported calls of quillon.h.
#pragma once

#include "exchange/common/orvex_items.h"

namespace orvex::msg {

// True when the process that owns window is running and has its endpoint open:
// a target left by a process that died or closed its endpoint is not.
bool WindowAlive(OrvexWindow window);

}  // namespace orvex::msg
