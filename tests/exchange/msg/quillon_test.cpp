#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/common/real6.h"
#include "exchange/msg/endpoint_folder.h"
#include "exchange/msg/quillon.h"
#include "exchange/msg/shared_table.h"
#include "tests/exchange/msg/forked_child.h"

namespace orvex::msg {
namespace {

using test::ChildProcess;

struct Message {
  uint32_t message;
  int64_t wparam;
  int64_t lparam;
  int countSeen;  // ITEMSCOUNTMME inside the handler
  // Compares the count as well, so one comparison of lists checks the messages, their order and
  // the table's state at each delivery.
  bool operator==(const Message&) const = default;
};

// The context is the list to append to. Reading the count inside the handler shows what the
// receiver finds in the table at that moment, for instance that a new name is already counted.
int64_t Recorder(void* context, OrvexWindow, uint32_t message, int64_t wparam, int64_t lparam) {
  static_cast<std::vector<Message>*>(context)->push_back(
      {message, wparam, lparam, ITEMSCOUNTMME()});
  return 0;
}

// Every test has a table of its own, so that tests running side by side in
// other processes never meet.
class Quillon : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    // The process id separates test processes and the serial separates tests within one.
    const std::string tag = "t" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    setenv("ORVEX_ITEMS_SHM", tag.c_str(), 1);
    // Lets go of a table attached earlier, so that the next call opens the one named by the new
    // tag. Removing that name too clears what an earlier process with the same id may have left.
    DetachSharedTable();
    UnlinkSharedTable();
    server = qln_create_window(Recorder, &toServer);
    client = qln_create_window(Recorder, &toClient);
  }
  void TearDown() override {
    // The windows go first, then the table, while the variable still names this test's table.
    qln_close();
    DetachSharedTable();
    UnlinkSharedTable();
    unsetenv("ORVEX_ITEMS_SHM");
  }
  static std::string Name(int i) {
    char b[16] = "junk";
    GETNAMEITEMMME(static_cast<int16_t>(i), b);
    return b;
  }
  static double Value(int i) {
    // Starts from a value other than 0, so a 0 for a bad index shows that the call wrote it.
    Real6 v = kItemUnset;
    GETVALUEITEMMME(static_cast<int16_t>(i), &v);
    return Real6ToDouble(v);
  }
  OrvexWindow server = 0, client = 0;
  std::vector<Message> toServer, toClient;
};

TEST_F(Quillon, ClientOpeningClearsTheTableSilently) {
  ASSERT_TRUE(INITSERVERMME(server));
  ADDNAMEITEMMME("MW 010");
  // Drops the message that adding the name caused; what the list holds at the end would come from
  // the client's opening.
  toServer.clear();
  ASSERT_TRUE(INITCLIENTMME(client, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(ITEMSCOUNTMME(), 0);
  EXPECT_EQ(Name(1), "");
  EXPECT_EQ(Name(50), "");
  unsigned char all[kRegStatusSize];
  GETREGSTATUSMME(all);
  for (int i = 0; i < kItemSlots; ++i)
    EXPECT_EQ(std::memcmp(all + i * 22 + 16, kItemUnset.bytes, 6), 0) << i;
  EXPECT_TRUE(toServer.empty());
}

TEST_F(Quillon, NamesNotifyTheServerWithTheTableComplete) {
  INITCLIENTMME(client, 0, 0, 0, 0, 0, 0);
  ASSERT_TRUE(ADDNAMEITEMMME("E  000.0"));  // no server yet: nothing sent
  EXPECT_TRUE(toServer.empty());
  INITSERVERMME(server);
  ASSERT_TRUE(ADDNAMEITEMMME("A  004.0"));
  ASSERT_TRUE(SETNAMEITEMMME(1, "E  000.1"));
  EXPECT_FALSE(SETNAMEITEMMME(3, "X"));
  // The add and the rename each send one message and both see 2 names. The refused change of slot
  // 3 sends nothing.
  EXPECT_EQ(toServer, (std::vector<Message>{{WM_ITEMNAMES, 0, 0, 2}, {WM_ITEMNAMES, 0, 0, 2}}));
  EXPECT_EQ(Name(1), "E  000.1");
  for (int i = 3; i <= 50; ++i) ADDNAMEITEMMME("MB 001");
  EXPECT_FALSE(ADDNAMEITEMMME("Z  051"));
  EXPECT_EQ(ITEMSCOUNTMME(), 50);
}

TEST_F(Quillon, ValueChangesReachTheClient) {
  INITSERVERMME(server);
  ADDNAMEITEMMME("MW 010");  // before any client: stored, nothing sent
  EXPECT_TRUE(SETVALUEITEMMME(1, Real6FromDouble(3)));
  EXPECT_EQ(Value(1), 3);
  EXPECT_TRUE(toClient.empty());

  INITCLIENTMME(client, 0, 0, 0, 0, 0, 0);
  // The client's opening emptied the table, so the names must be added again before values can be
  // set.
  ADDNAMEITEMMME("MW 010");
  ADDNAMEITEMMME("MW 012");
  EXPECT_TRUE(SETVALUEITEMMME(2, kReal6Zero));  // from ItemUnset: a change
  EXPECT_TRUE(SETVALUEITEMMME(2, kReal6Zero));  // unchanged: nothing
  EXPECT_FALSE(SETVALUEITEMMME(3, kReal6Zero));
  // Of three calls only the one that changed a value is announced, with the slot number as wparam.
  EXPECT_EQ(toClient, (std::vector<Message>{{WM_ITEMVALUE, 2, 0, 2}}));
  EXPECT_EQ(Value(3), 0);
}

TEST_F(Quillon, PokeMatchesTheFirstNameThatBeginsWithTheText) {
  INITCLIENTMME(client, 0, 0, 0, 0, 0, 0);
  EXPECT_FALSE(POKECLIENTMME("", 1));  // count 0
  INITSERVERMME(server);
  ADDNAMEITEMMME("MW 010");
  ADDNAMEITEMMME("MW 012");
  toServer.clear();
  const struct {
    const char* name;
    int slot;  // 0: no match
  } rows[] = {{"MW", 1}, {"MW 012", 2}, {"mw 012", 0}, {"", 1}, {"MW 0120", 0}, {nullptr, 1}};
  for (const auto& row : rows) {
    toServer.clear();
    EXPECT_EQ(POKECLIENTMME(row.name, -2), row.slot != 0) << (row.name ? row.name : "null");
    if (row.slot)
      EXPECT_EQ(toServer, (std::vector<Message>{{WM_ITEMPOKE, row.slot, -2, 2}}));
    else
      EXPECT_TRUE(toServer.empty());
  }
  EXPECT_EQ(Value(1), Real6ToDouble(kItemUnset));  // a poke stores nothing
}

TEST_F(Quillon, ClosingEitherSide) {
  INITSERVERMME(server);
  ADDNAMEITEMMME("T  005");
  EXPECT_TRUE(DONESERVERMME());  // no client target: nothing delivered, names kept
  EXPECT_EQ(Name(1), "T  005");
  EXPECT_TRUE(toClient.empty());

  INITCLIENTMME(client, 0, 0, 0, 0, 0, 0);
  INITSERVERMME(server);
  ADDNAMEITEMMME("T  005");
  toServer.clear();
  EXPECT_TRUE(DONESERVERMME());
  // The count of 1 shows that the names outlive the server's closing.
  EXPECT_EQ(toClient, (std::vector<Message>{{WM_ITEMCLOSE, 0, 0, 1}}));
  INITSERVERMME(server);
  EXPECT_TRUE(DONECLIENTMME());
  // The count of 0 shows that the table is already empty when the server hears that the client has
  // closed.
  EXPECT_EQ(toServer, (std::vector<Message>{{WM_ITEMCLOSE, 0, 0, 0}}));
  EXPECT_EQ(ITEMSCOUNTMME(), 0);
  unsigned char all[kRegStatusSize];
  GETREGSTATUSMME(all);
  // Closing leaves zeros in the values, unlike opening, which sets them to kItemUnset. Byte 16 is
  // where the first slot's value starts.
  EXPECT_EQ(all[16], 0);  // values 0 now
  // A client gone: value changes are sent to nobody.
  ADDNAMEITEMMME("T  005");
  toClient.clear();
  EXPECT_TRUE(SETVALUEITEMMME(1, Real6FromDouble(9)));
  EXPECT_TRUE(toClient.empty());
}

TEST_F(Quillon, TheObjectIsPrivateToTheUser) {
  // Called for its effect: the first use creates the shared object, which the stat below needs.
  ITEMSCOUNTMME();
  struct stat st {};
  // Linux shows shared memory objects as files under /dev/shm; the table's name brings its own
  // leading slash.
  ASSERT_EQ(stat(("/dev/shm" + SharedTableName()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, getuid());
}

// What a crashed run can leave behind under the table's name.
TEST_F(Quillon, StaleObjectsAreReplaced) {
  const struct {
    const char* name;
    off_t size;  // -1: the table's own size, never initialised
  } rows[] = {{"empty", 0}, {"too_small", 100}, {"too_large", 1 << 20}, {"unfinished", -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DetachSharedTable();
    UnlinkSharedTable();
    // Creates a proper table just to learn its size, which the unfinished row needs. It is then
    // removed so that the stale object can take its name.
    ITEMSCOUNTMME();
    struct stat st {};
    stat(("/dev/shm" + SharedTableName()).c_str(), &st);
    const off_t real = st.st_size;
    DetachSharedTable();
    UnlinkSharedTable();
    const int fd = shm_open(SharedTableName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // Growing the object fills it with zeros, so the unfinished row has the right size but no
    // initialised content.
    ASSERT_EQ(ftruncate(fd, row.size < 0 ? real : row.size), 0);
    close(fd);
    // The opening has to replace the stale object, and the calls after it must work as on a new
    // table.
    INITCLIENTMME(client, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(ADDNAMEITEMMME("EB 005"));
    EXPECT_EQ(ITEMSCOUNTMME(), 1);
    EXPECT_EQ(Name(1), "EB 005");
  }
}

TEST_F(Quillon, AProcessThatDiesHoldingTheLockLeavesTheTableUsable) {
  INITCLIENTMME(client, 0, 0, 0, 0, 0, 0);
  ADDNAMEITEMMME("MW 010");
  {
    ChildProcess child([](int out) {
      // _exit runs no destructors, so the lock is still held when the process ends and the next
      // user has to recover it.
      TableLock lock;
      lock.table()->count = 30000;  // died in the middle of a change
      ChildProcess::Report(out, 1);
      _exit(0);
    });
    // The report proves that the child held the lock and had changed the count; after Wait the
    // process is gone.
    ASSERT_EQ(child.Read(), 1);
    child.Wait();
  }
  EXPECT_EQ(ITEMSCOUNTMME(), 50);  // clamped: readers never leave the slots
  // Opening a client resets the count from 30000 to 0, so the next name lands in slot 1 again.
  EXPECT_TRUE(INITCLIENTMME(client, 0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(ADDNAMEITEMMME("MW 012"));
  EXPECT_EQ(Name(1), "MW 012");
}

// The program and a client as two processes: names, values and pokes cross,
// each side's handler running inside the other's call.
TEST_F(Quillon, ServerAndClientInTwoProcesses) {
  INITSERVERMME(server);
  // The child's calls wait for this process: adding the name until the first dispatch loop, the
  // poke until the second, the closing until the third. Between them it serves the value change,
  // and only then does it read and report 1234.
  ChildProcess child([](int out) {
    std::vector<Message> seen;
    const OrvexWindow w = qln_create_window(Recorder, &seen);
    INITCLIENTMME(w, 0, 0, 0, 0, 0, 0);
    ADDNAMEITEMMME("MW 010");
    while (seen.empty()) qln_dispatch(-1);  // the server's first push
    Real6 v{};
    GETVALUEITEMMME(static_cast<int16_t>(seen[0].wparam), &v);
    ChildProcess::Report(out, static_cast<int64_t>(Real6ToDouble(v)));
    ChildProcess::Report(out, POKECLIENTMME("MW 010", -2));
    DONECLIENTMME();
  });
  while (toServer.empty()) qln_dispatch(-1);
  EXPECT_EQ(toServer[0], (Message{WM_ITEMNAMES, 0, 0, 1}));  // the count seen inside the call
  EXPECT_EQ(Name(1), "MW 010");
  EXPECT_TRUE(SETVALUEITEMMME(1, Real6FromDouble(1234)));  // served by the client at once
  EXPECT_EQ(child.Read(), 1234);
  while (toServer.size() < 2) qln_dispatch(-1);
  EXPECT_EQ(toServer[1], (Message{WM_ITEMPOKE, 1, -2, 1}));
  // Read only after the poke was served. The child reports once its call has returned, so reading
  // earlier would leave both sides waiting.
  EXPECT_EQ(child.Read(), 1);
  while (toServer.size() < 3) qln_dispatch(-1);
  EXPECT_EQ(toServer[2].message, static_cast<uint32_t>(WM_ITEMCLOSE));
  EXPECT_EQ(child.Wait(), 0);
}

TEST_F(Quillon, AClientThatIsGoneCostsTheServerNothing) {
  INITSERVERMME(server);
  {
    ChildProcess child([](int out) {
      // The null context is not used: the server sends this window nothing while the child lives,
      // and the child does not dispatch.
      const OrvexWindow w = qln_create_window(Recorder, nullptr);
      INITCLIENTMME(w, 0, 0, 0, 0, 0, 0);
      ADDNAMEITEMMME("A  004.0");
      ChildProcess::Report(out, 1);
      pause();
    });
    while (toServer.empty()) qln_dispatch(-1);
    ASSERT_EQ(child.Read(), 1);
  }  // killed
  // The client's window is still entered in the table, but its process is dead. The value must be
  // stored and the call succeed all the same.
  EXPECT_TRUE(SETVALUEITEMMME(1, Real6FromDouble(1)));
  EXPECT_TRUE(SETVALUEITEMMME(1, Real6FromDouble(0)));
  EXPECT_EQ(Value(1), 0);
}

// A client that came before the server (or stayed while the program
// restarted): its pokes reach nobody and say so, the server keeps its names
// and its first push reaches it whatever an earlier server pushed.
TEST_F(Quillon, AServerStartReachesTheClientThatWaits) {
  INITCLIENTMME(client, 0, 0, 0, 0, 0, 0);
  ADDNAMEITEMMME("MW 010");
  EXPECT_EQ(qln_server_window(), 0u);
  EXPECT_FALSE(POKECLIENTMME("MW 010", 1));
  ASSERT_TRUE(INITSERVERMME(server));
  EXPECT_TRUE(SETVALUEITEMMME(1, Real6FromDouble(5)));  // the first server's push
  EXPECT_TRUE(DONESERVERMME());
  toClient.clear();

  ASSERT_TRUE(INITSERVERMME(server));  // the program again
  EXPECT_EQ(qln_server_window(), server);
  EXPECT_EQ(ITEMSCOUNTMME(), 1);
  EXPECT_EQ(Name(1), "MW 010");
  EXPECT_TRUE(SETVALUEITEMMME(1, Real6FromDouble(5)));
  EXPECT_EQ(toClient, (std::vector<Message>{{WM_ITEMVALUE, 1, 0, 1}}));
  EXPECT_TRUE(POKECLIENTMME("MW 010", 1));
}

// A server and a client that died: the next server finds neither their names
// nor their targets, and the next endpoint opened removes their socket.
TEST_F(Quillon, WhatDeadProcessesLeftIsClearedAtTheNextStart) {
  pid_t dead = 0;
  {
    ChildProcess child([](int out) {
      std::vector<Message> seen;
      const OrvexWindow w = qln_create_window(Recorder, &seen);
      INITSERVERMME(w);
      INITCLIENTMME(w, 0, 0, 0, 0, 0, 0);
      ADDNAMEITEMMME("A  004.0");
      ChildProcess::Report(out, 1);
      pause();
    });
    ASSERT_EQ(child.Read(), 1);
    dead = child.pid();
  }  // killed
  const std::string socket = EndpointFolder() + "/" + std::to_string(dead);
  EXPECT_EQ(access(socket.c_str(), F_OK), 0);
  EXPECT_EQ(qln_server_window(), 0u);
  EXPECT_EQ(ITEMSCOUNTMME(), 1);
  ASSERT_TRUE(INITSERVERMME(server));
  EXPECT_EQ(ITEMSCOUNTMME(), 0);
  {
    TableLock lock;
    ASSERT_TRUE(lock.table());
    EXPECT_EQ(lock.table()->clientTarget, 0u);
    EXPECT_EQ(lock.table()->serverTarget, server);
  }
  qln_close();
  ASSERT_TRUE(qln_open());
  EXPECT_NE(access(socket.c_str(), F_OK), 0);
}

// Somebody else's object under the table's name, or one open to others: the
// server does not start, and the problem names the object.
TEST_F(Quillon, AnObjectThatIsNotOursStopsTheServer) {
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
    const char* says;
  } rows[] = {{"open to others", 0666, getuid(), "abierta a otros usuarios (propietario"},
              {"another owner", 0600, getuid() + 1000, "es de otro usuario (propietario"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.owner != getuid() && getuid() != 0) continue;  // only root can give it away
    DetachSharedTable();
    UnlinkSharedTable();
    const int fd = shm_open(SharedTableName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, row.mode), 0);
    ASSERT_EQ(fchown(fd, row.owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    close(fd);
    EXPECT_FALSE(INITSERVERMME(server));
    char problem[256] = {};
    EXPECT_TRUE(qln_table_problem(problem, sizeof problem));
    EXPECT_NE(std::string(problem).find(SharedTableName() + " "), std::string::npos) << problem;
    EXPECT_NE(std::string(problem).find(row.says), std::string::npos) << problem;
  }
  UnlinkSharedTable();
  EXPECT_TRUE(INITSERVERMME(server));
  EXPECT_FALSE(qln_table_problem(nullptr, 0));
}

// A client stopped while it holds the lock: with the program's short timeout an
// operation gives up, and says the table was busy rather than empty.
TEST_F(Quillon, AHeldLockIsReportedAsBusy) {
  INITSERVERMME(server);
  INITCLIENTMME(client, 0, 0, 0, 0, 0, 0);
  ADDNAMEITEMMME("MW 010");
  qln_set_lock_timeout(10);
  {
    ChildProcess child([](int out) {
      TableLock lock;
      ChildProcess::Report(out, lock.table() != nullptr);
      pause();
    });
    ASSERT_EQ(child.Read(), 1);
    EXPECT_EQ(ITEMSCOUNTMME(), 0);
    EXPECT_TRUE(qln_table_busy());
    EXPECT_FALSE(SETVALUEITEMMME(1, Real6FromDouble(3)));
    EXPECT_TRUE(qln_table_busy());
  }  // killed holding the lock
  EXPECT_EQ(ITEMSCOUNTMME(), 1);
  EXPECT_FALSE(qln_table_busy());
  qln_set_lock_timeout(1000);
}

}  // namespace
}  // namespace orvex::msg
