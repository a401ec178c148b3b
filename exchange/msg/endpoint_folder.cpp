/*
 * Creates or reuses a per-user folder and returns its path only after checking what is there.
 */
#include "exchange/msg/endpoint_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace orvex::msg {

std::string EndpointFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime && *runtime
                                 ? std::string(runtime) + "/orvex-msg"
                                 : "/tmp/orvex-msg-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  // lstat does not follow symbolic links, so a link under this name fails S_ISDIR even when it
  // points to a folder.
  if (lstat(folder.c_str(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) return {};
  return folder;
}

}  // namespace orvex::msg
