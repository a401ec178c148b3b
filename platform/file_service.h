// The one way the program reads and writes its files: block files, .CFG files
// and the settings file. A write goes to a temporary file in the target's folder
// and is renamed over the old file, so that a failed write never leaves a
// half-written file and the old one stays as it was.
//
// Every caller reaches the file system through FileService::Current(); tests put
// a service of their own in place (ScopedFileService) to make writes fail
// whatever the user's rights are (the tests also run as root).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvex {

struct WriteResult {
  bool ok = true;
  std::string reason;  // the system's reason for a failed write, in words
  explicit operator bool() const { return ok; }
};

class FileService {
 public:
  virtual ~FileService() = default;

  // Replaces target with bytes. A symbolic link is written through (the file it
  // names is replaced, the link stays), a missing folder is created, and the new
  // file keeps the old one's permissions.
  virtual WriteResult Write(const std::filesystem::path& target, std::string_view bytes);
  // The whole content of an ordinary file; nullopt for a missing or unreadable
  // file and for anything that is not an ordinary file (a folder, a device, a
  // pipe), which would read as empty or never end.
  virtual std::optional<std::string> Read(const std::filesystem::path& path);

  static FileService& Current();

 protected:
  // Writes the temporary file; false with errno's number in error on failure.
  // The seam where tests make a write fail.
  virtual bool WriteTemporary(const std::filesystem::path& temp, std::string_view bytes, int& error);

 private:
  friend class ScopedFileService;
  static FileService* current_;
};

// Puts a service in place for the lifetime of this object.
class ScopedFileService {
 public:
  explicit ScopedFileService(FileService& service) : previous_(FileService::current_) {
    FileService::current_ = &service;
  }
  ~ScopedFileService() { FileService::current_ = previous_; }
  ScopedFileService(const ScopedFileService&) = delete;
  ScopedFileService& operator=(const ScopedFileService&) = delete;

 private:
  FileService* previous_;
};

}  // namespace orvex
