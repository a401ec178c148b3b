// The settings file: any text parsed as LUMET.INI, the program's settings read
// from it, and a value stored and read back through the file's text.
#include "fuzz/fuzz_support.h"
#include "platform/profile_file.h"
#include "shell/settings.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace orvex;

namespace {

// A value without control characters that GetString gives back as it was set.
bool Printable(std::string_view value) {
  for (const char ch : value)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return false;
  return value.size() <= 200;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string value = input.ConsumeRandomLengthString(64);
  const int number = input.ConsumeIntegral<int>();
  const std::string text = input.ConsumeRemainingBytesAsString();

  ProfileFile profile = ProfileFile::Parse(text);
  (void)ReadSettings(profile);
  (void)profile.GetInt("VentanaPrincipal", "PosicionX", 7);
  (void)profile.GetString("Fuentes", "NombreFuenteEditor", "", 31);

  profile.SetString("Varios", "Prueba", value);
  profile.SetInt("Varios", "Numero", number);
  const ProfileFile reread = ProfileFile::Parse(profile.Text());
  ORVEX_FUZZ_CHECK(reread.GetInt("Varios", "Numero", 0) == number, profile.Text());
  if (Printable(value))
    ORVEX_FUZZ_CHECK(reread.GetString("Varios", "Prueba", "", 255) == value, profile.Text());
  ORVEX_FUZZ_CHECK(ProfileFile::Parse(reread.Text()).Text() == reread.Text(), reread.Text());
  return 0;
}
