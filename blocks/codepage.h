// Block files are Windows-1252 bytes; the user interface speaks UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace orvex {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 code become "?".
std::string Utf8ToCp1252(std::string_view text);

}  // namespace orvex
