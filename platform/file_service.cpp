/*
 * Replaces files in one step and reads them back whole, through whichever service object is
 * current. Write settles the real target and its folder, picks an unused temporary name there,
 * hands the bytes to WriteTemporary and renames the result over the target. The target is touched
 * only by that rename, so an earlier failure leaves it alone. Current() falls back to a shared
 * default while no other service is in place.
 */
#include "platform/file_service.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

namespace orvex {

namespace fs = std::filesystem;

namespace {

FileService& DefaultService() {
  static FileService service;
  return service;
}

WriteResult Failed(const std::error_code& ec) { return {false, ec.message()}; }
// A stream can fail without setting errno; 0 then becomes EIO, so the reason never reads as
// success.
WriteResult Failed(int error) { return {false, std::strerror(error != 0 ? error : EIO)}; }

}  // namespace

FileService* FileService::current_ = nullptr;

FileService& FileService::Current() { return current_ ? *current_ : DefaultService(); }

WriteResult FileService::Write(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::path target = path;
  if (fs::is_symlink(path, ec)) {
    const fs::path resolved = fs::weakly_canonical(path, ec);
    // Renaming onto the link itself would replace the link, so the target becomes the file it
    // points to.
    if (!ec) target = resolved;
  }
  const fs::path dir = target.parent_path();
  if (!dir.empty()) {
    fs::create_directories(dir, ec);
    // This check decides, not the result of create_directories.
    if (!fs::is_directory(dir, ec)) return Failed(ec ? ec : std::make_error_code(std::errc::not_a_directory));
  }
  if (fs::is_directory(target, ec)) return Failed(std::make_error_code(std::errc::is_a_directory));

  // A hidden temporary name beside the target; a random part keeps two writers
  // of the same file from sharing it.
  std::random_device random;
  fs::path temp;
  for (int attempt = 0;; ++attempt) {
    if (attempt == 16) return Failed(std::make_error_code(std::errc::file_exists));
    temp = target.parent_path() /
           ("." + target.filename().string() + ".tmp" + std::to_string(random() % 1000000u));
    if (!fs::exists(temp, ec) && !ec) break;
  }
  if (int error = 0; !WriteTemporary(temp, bytes, error)) {
    fs::remove(temp, ec);
    return Failed(error);
  }
  const fs::file_status old = fs::status(target, ec);
  if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
  fs::rename(temp, target, ec);
  if (ec) {
    // The reason is taken before the clean-up, which has an error code of its own.
    const WriteResult result = Failed(ec);
    std::error_code ignored;
    fs::remove(temp, ignored);
    return result;
  }
  return {};
}

bool FileService::WriteTemporary(const fs::path& temp, std::string_view bytes, int& error) {
  // Cleared so that a number left by an earlier call is not reported as this failure.
  errno = 0;
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (out) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a disk that fills up late still shows in fail().
    out.close();
  }
  error = errno;
  return !out.fail();
}

std::optional<std::string> FileService::Read(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char chunk[8192];
  // The last chunk is usually short and makes read fail, yet its bytes count: 10000 bytes arrive
  // as 8192, then 1808.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace orvex
