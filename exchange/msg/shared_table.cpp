#include "exchange/msg/shared_table.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "exchange/common/item_table.h"
#include "exchange/common/real6.h"

namespace orvex::msg {
namespace {

constexpr uint32_t kMagic = 0x51494C31;  // "QIL1"
constexpr int kReadyWaitMs = 500;

struct SharedBlock {
  std::atomic<uint32_t> magic;  // set last by the creator: the block is ready
  uint32_t size;
  pthread_mutex_t mutex;
  ItemTable table;
};

struct Mapping {
  SharedBlock* block = nullptr;
  bool warned = false;
  // When no shared object can be had (another user's object under our name),
  // the process keeps a table of its own so that nothing fails or crashes.
  ItemTable privateTable{};
  bool privateReady = false;
  std::string problem;  // why the shared object cannot be used, empty when it can
  int lockTimeoutMs = 1000;
  bool lockTimedOut = false;
};

Mapping& State() {
  static Mapping m;
  return m;
}

void InitialiseBlock(SharedBlock* b) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&b->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  ResetSlots(b->table, kItemUnset);
  b->table.serverTarget = 0;
  b->table.clientTarget = 0;
  b->size = sizeof(SharedBlock);
  b->magic.store(kMagic, std::memory_order_release);
}

SharedBlock* MapFd(int fd) {
  void* p = mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<SharedBlock*>(p);
}

SharedBlock* Create(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  fchmod(fd, 0600);  // whatever the umask
  SharedBlock* b = ftruncate(fd, sizeof(SharedBlock)) == 0 ? MapFd(fd) : nullptr;
  close(fd);
  if (b) InitialiseBlock(b);
  return b;
}

enum class OpenResult { Ok, Stale, Foreign, Missing };

// What is wrong with an object that is not ours, for the user who has to
// remove it.
std::string ForeignDescription(const std::string& name, const struct stat* st) {
  if (!st) return name + " no se puede abrir";
  char details[96];
  std::snprintf(details, sizeof details, " (propietario %u, modo %04o, %lld bytes)",
                static_cast<unsigned>(st->st_uid), static_cast<unsigned>(st->st_mode & 07777),
                static_cast<long long>(st->st_size));
  return name + (st->st_uid != getuid() ? " es de otro usuario" : " está abierta a otros usuarios") +
         details;
}

// An existing object: ours, of the right size and initialised within a moment
// (its creator may still be at work). Stale: left unfinished or by another
// version; Foreign: somebody else's or open to others, never touched (problem
// tells which).
OpenResult OpenExisting(const std::string& name, SharedBlock*& out, std::string& problem) {
  const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == ENOENT) return OpenResult::Missing;
    struct stat st {};
    const bool seen = stat(("/dev/shm" + name).c_str(), &st) == 0;
    problem = ForeignDescription(name, seen ? &st : nullptr);
    return OpenResult::Foreign;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    problem = ForeignDescription(name, &st);
    close(fd);
    return OpenResult::Foreign;
  }
  for (int waited = 0; st.st_size < static_cast<off_t>(sizeof(SharedBlock)); waited += 10) {
    if (waited >= kReadyWaitMs || st.st_size != 0) {
      close(fd);
      return OpenResult::Stale;
    }
    usleep(10000);
    fstat(fd, &st);
  }
  if (st.st_size != static_cast<off_t>(sizeof(SharedBlock))) {
    close(fd);
    return OpenResult::Stale;
  }
  SharedBlock* b = MapFd(fd);
  close(fd);
  if (!b) return OpenResult::Foreign;
  for (int waited = 0; b->magic.load(std::memory_order_acquire) != kMagic; waited += 10) {
    if (waited >= kReadyWaitMs) {
      munmap(b, sizeof(SharedBlock));
      return OpenResult::Stale;
    }
    usleep(10000);
  }
  if (b->size != sizeof(SharedBlock)) {
    munmap(b, sizeof(SharedBlock));
    return OpenResult::Stale;
  }
  out = b;
  return OpenResult::Ok;
}

SharedBlock* Attach() {
  Mapping& m = State();
  if (m.block) return m.block;
  const std::string name = SharedTableName();
  m.problem.clear();
  for (int attempt = 0; attempt < 3 && !m.block; ++attempt) {
    m.block = Create(name);
    if (m.block) break;
    switch (OpenExisting(name, m.block, m.problem)) {
      case OpenResult::Ok:
      case OpenResult::Missing:  // removed between the two calls: try again
        break;
      case OpenResult::Stale:
        shm_unlink(name.c_str());
        break;
      case OpenResult::Foreign:
        attempt = 3;
        break;
    }
  }
  if (!m.block && m.problem.empty()) m.problem = name + " no se puede crear";
  if (!m.block && !m.warned) {
    std::fprintf(stderr, "quillon: the shared item table %s cannot be used; items stay in this "
                 "process\n", name.c_str());
    m.warned = true;
  }
  return m.block;
}

bool IsTagChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '_';
}

}  // namespace

std::string SharedTableName() {
  std::string name = "/orvex-items-" + std::to_string(getuid());
  const char* tag = std::getenv("ORVEX_ITEMS_SHM");
  if (tag && *tag) {
    const std::string t(tag);
    bool ok = t.size() <= 64;
    for (char c : t) ok = ok && IsTagChar(c);
    if (ok) name += "-" + t;
  }
  return name;
}

TableLock::TableLock() {
  SharedBlock* b = Attach();
  if (!b) {
    Mapping& m = State();
    if (!m.privateReady) {
      ResetSlots(m.privateTable, kItemUnset);
      m.privateReady = true;
    }
    table_ = &m.privateTable;
    m.lockTimedOut = false;
    return;
  }
  Mapping& m = State();
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  const long long ns = until.tv_nsec + static_cast<long long>(m.lockTimeoutMs) * 1000000;
  until.tv_sec += static_cast<time_t>(ns / 1000000000);
  until.tv_nsec = static_cast<long>(ns % 1000000000);
  int rc = pthread_mutex_timedlock(&b->mutex, &until);
  if (rc == EOWNERDEAD) {
    // The holder died mid-change: the slots hold what it had written so far, and
    // every reader clamps the count, so the table is usable as it is.
    pthread_mutex_consistent(&b->mutex);
    rc = 0;
  }
  m.lockTimedOut = rc == ETIMEDOUT;
  if (rc != 0) return;
  shared_ = true;
  table_ = &b->table;
}

TableLock::~TableLock() {
  if (shared_) pthread_mutex_unlock(&State().block->mutex);
}

void SetLockTimeout(int milliseconds) { State().lockTimeoutMs = milliseconds < 1 ? 1 : milliseconds; }

bool LastLockTimedOut() { return State().lockTimedOut; }

std::string SharedTableProblem() {
  Attach();
  return State().problem;
}

void DetachSharedTable() {
  Mapping& m = State();
  if (m.block) munmap(m.block, sizeof(SharedBlock));
  m.block = nullptr;
}

void UnlinkSharedTable() { shm_unlink(SharedTableName().c_str()); }

}  // namespace orvex::msg
