// Where the message layer keeps the endpoints of a user's processes.
#pragma once

#include <string>

namespace orvex::msg {

// $XDG_RUNTIME_DIR/orvex-msg (without it /tmp/orvex-msg-UID), created with mode
// 0700 when missing. Empty when it cannot be made or is not a folder that
// belongs to this user alone (a folder others can enter could let them plant
// or read endpoints).
std::string EndpointFolder();

}  // namespace orvex::msg
