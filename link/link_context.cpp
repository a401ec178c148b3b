/*
 * Holds the port and texts of a link operation, bringing each within its limits as it is set.
 */
#include "link/link_context.h"

#include "link/controller_link.h"

namespace orvex {

namespace {
std::string Cut(std::string_view text) { return std::string(text.substr(0, kLinkTextLength)); }
}  // namespace

// A setting outside 1 to 4 falls back to port 1, so 0 and 5 both give 1.
int LinkPortFromSetting(int serialPort) { return serialPort < 1 || serialPort > 4 ? 1 : serialPort; }

LinkContext::LinkContext(int serialPort) : port(LinkPortFromSetting(serialPort)) {}

void LinkContext::SetPath(std::string_view text) { path = Cut(text); }
void LinkContext::SetDesignation(std::string_view text) { designation = Cut(text); }
void LinkContext::SetThird(std::string_view text) { third = Cut(text); }

}  // namespace orvex
