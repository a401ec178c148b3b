// libquillon: the fourteen item operations on the table shared by the program
// (server side) and one client program, with the notifications sent as window
// messages. Every operation finishes its change and releases the table's lock
// before it sends: the receiver runs inside the send and calls back in.
#include <algorithm>
#include <cstring>
#include <string>

#include "exchange/common/item_table.h"
#include "exchange/common/real6.h"
#include "exchange/msg/message_layer.h"
#include "exchange/msg/quillon.h"
#include "exchange/msg/shared_table.h"

#define QLN_EXPORT extern "C" __attribute__((visibility("default")))

using orvex::msg::TableLock;

namespace {

// True when the target's window processed the message.
bool Notify(OrvexWindow target, uint32_t message, int64_t wparam, int64_t lparam) {
  return target && qln_send_message(target, message, wparam, lparam, nullptr);
}

// Runs f on the locked table and answers its result, or fail when the table
// could not be locked.
template <typename F, typename R>
R WithTable(R fail, F&& f) {
  // The lock lasts until this function returns, so f must not send: callers copy the target window
  // out and call Notify afterwards. R is deduced from fail alone, hence OrvexWindow{0} or
  // int16_t{0} at the calls.
  TableLock lock;
  return lock.table() ? f(*lock.table()) : fail;
}

}  // namespace

QLN_EXPORT int INITCLIENTMME(OrvexWindow window, int16_t, int16_t, int16_t, int16_t, int16_t,
                             int16_t) {
  // The fail value is also 1, so the answer is the same when the lock was not had and nothing was
  // registered.
  return WithTable(1, [&](ItemTable& t) {
    t.clientTarget = window;
    orvex::ResetSlots(t, orvex::kItemUnset);
    return 1;
  });
}

QLN_EXPORT int SETUPCLIENTMME(int16_t, int16_t) { return 1; }

// Takes the server's window in the same locked step that clears the client's. Without the lock it
// stays 0 and no WM_ITEMCLOSE goes out.
QLN_EXPORT int DONECLIENTMME(void) {
  const OrvexWindow server = WithTable(OrvexWindow{0}, [](ItemTable& t) {
    orvex::ResetSlots(t, orvex::kReal6Zero);
    t.clientTarget = 0;
    return t.serverTarget;
  });
  Notify(server, WM_ITEMCLOSE, 0, 0);
  return 1;
}

QLN_EXPORT int POKECLIENTMME(const char* name, int16_t value) {
  const size_t length = name ? std::strlen(name) : 0;
  OrvexWindow server = 0;
  const int slot = WithTable(0, [&](ItemTable& t) {
    server = t.serverTarget;
    for (int i = 1; i <= orvex::ValidCount(t); ++i) {
      const ItemEntry& e = t.entries[i - 1];
      if (length <= e.length && std::memcmp(e.name, name ? name : "", length) == 0) return i;
    }
    return 0;
  });
  // A poke that reached no server is lost: the client is told so.
  return slot != 0 && Notify(server, WM_ITEMPOKE, slot, static_cast<int32_t>(value));
}

// The server target and, when the shared table cannot be had (an object under
// its name that is not this user's), no server: the program reports it. The
// table is put right for the new server: a client that waits keeps its names,
// and its slots are unset again so that the first push reaches it whatever a
// server before this one pushed; a client that is gone leaves nothing behind.
QLN_EXPORT int INITSERVERMME(OrvexWindow window) {
  TableLock lock;
  if (!lock.table() || !lock.shared()) return 0;
  ItemTable& t = *lock.table();
  t.serverTarget = window;
  if (orvex::msg::WindowAlive(t.clientTarget)) {
    for (ItemEntry& e : t.entries) e.value = orvex::kItemUnset;
  } else {
    t.clientTarget = 0;
    orvex::ResetSlots(t, orvex::kItemUnset);
  }
  return 1;
}

QLN_EXPORT int SETUPSERVERMME(void) { return 1; }

// Unlike the client's close, this leaves the item slots and the client's window as they are.
QLN_EXPORT int DONESERVERMME(void) {
  const OrvexWindow client = WithTable(OrvexWindow{0}, [](ItemTable& t) {
    t.serverTarget = 0;
    return t.clientTarget;
  });
  Notify(client, WM_ITEMCLOSE, 0, 0);
  return 1;
}

QLN_EXPORT int16_t ITEMSCOUNTMME(void) {
  return WithTable(int16_t{0}, [](ItemTable& t) { return static_cast<int16_t>(orvex::ValidCount(t)); });
}

QLN_EXPORT int ADDNAMEITEMMME(const char* name) {
  OrvexWindow server = 0;
  const bool added = WithTable(false, [&](ItemTable& t) {
    server = t.serverTarget;
    return orvex::AddNameItem(t, name);
  });
  if (added) Notify(server, WM_ITEMNAMES, 0, 0);
  return added;
}

QLN_EXPORT int GETNAMEITEMMME(int16_t index, char* buffer) {
  const bool ok = WithTable(false, [&](ItemTable& t) { return orvex::GetNameItem(t, index, buffer); });
  // A failed call leaves an empty string, not the buffer's old content.
  if (!ok && buffer) buffer[0] = '\0';
  return ok;
}

QLN_EXPORT int SETNAMEITEMMME(int16_t index, const char* name) {
  OrvexWindow server = 0;
  const bool renamed = WithTable(false, [&](ItemTable& t) {
    server = t.serverTarget;
    return orvex::SetNameItem(t, index, name);
  });
  if (renamed) Notify(server, WM_ITEMNAMES, 0, 0);
  return renamed;
}

QLN_EXPORT int GETVALUEITEMMME(int16_t index, Real6* value) {
  const bool ok = WithTable(false, [&](ItemTable& t) { return orvex::GetValueItem(t, index, value); });
  if (!ok && value) *value = orvex::kReal6Zero;
  return ok;
}

QLN_EXPORT int SETVALUEITEMMME(int16_t index, Real6 value) {
  OrvexWindow client = 0;
  const auto r = WithTable(orvex::SetValueResult::BadIndex, [&](ItemTable& t) {
    client = t.clientTarget;
    return orvex::SetValueItem(t, index, value);
  });
  // A result other than Changed or BadIndex sends nothing but still answers 1. A lock not had
  // counts as BadIndex and answers 0.
  if (r == orvex::SetValueResult::Changed) Notify(client, WM_ITEMVALUE, index, 0);
  return r != orvex::SetValueResult::BadIndex;
}

QLN_EXPORT int GETREGSTATUSMME(unsigned char* buffer) {
  WithTable(0, [&](ItemTable& t) {
    orvex::GetRegStatus(t, buffer);
    return 1;
  });
  return 1;
}

QLN_EXPORT OrvexWindow qln_server_window(void) {
  const OrvexWindow server = WithTable(OrvexWindow{0}, [](ItemTable& t) { return t.serverTarget; });
  return orvex::msg::WindowAlive(server) ? server : 0;
}

QLN_EXPORT int qln_table_problem(char* buffer, int size) {
  const std::string problem = orvex::msg::SharedTableProblem();
  if (buffer && size > 0) {
    const size_t n = std::min(problem.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, problem.data(), n);
    buffer[n] = '\0';
  }
  return !problem.empty();
}

QLN_EXPORT void qln_set_lock_timeout(int milliseconds) { orvex::msg::SetLockTimeout(milliseconds); }

QLN_EXPORT int qln_table_busy(void) { return orvex::msg::LastLockTimedOut(); }
