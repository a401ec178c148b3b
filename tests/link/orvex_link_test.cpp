// orvex-link against orvex-plc, both as real processes: the commands a script
// or a user with a controller runs, their output and their exit status.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "blocks/block_file.h"
#include "link/byte_channel.h"
#include "platform/file_service.h"
#include "plc_process.h"
#include "s5d_writer.h"

extern char** environ;

namespace orvex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The status stays -1 if the program could not be started and is 128 if it did not exit normally.
// Otherwise it is the program's own exit status.
struct Outcome {
  int status = -1;
  std::string out, err;
  LinkClock::duration took{};
};

class OrvexLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvex-cli-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // orvex-link --device DEVICE ARGS..., with a settings folder of its own.
  Outcome Link(const std::string& device, std::vector<std::string> args) {
    args.insert(args.begin(), {ORVEX_LINK_PATH, "--device", device});
    return Spawn(std::move(args));
  }
  // A program with its arguments, as Link runs it.
  Outcome Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir_ / "out").string(), err = (dir_ / "err").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> env{"XDG_CONFIG_HOME=" + dir_.string(), "LANG=C.UTF-8"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    Outcome o;
    const auto start = LinkClock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) return o;
    posix_spawn_file_actions_destroy(&files);
    // A program that should have ended long ago is ended, so that the test
    // fails rather than hangs.
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (LinkClock::now() - start > 10s) kill(pid, SIGKILL);
      std::this_thread::sleep_for(5ms);
    }
    o.took = LinkClock::now() - start;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    o.out = FileService::Current().Read(out).value_or("");
    o.err = FileService::Current().Read(err).value_or("");
    return o;
  }
  static std::string Example(const char* name) { return std::string(ORVEX_SOURCE_DIR) + "/examples/" + name; }

  fs::path dir_;
};

TEST_F(OrvexLinkTest, TheMotorExampleFromSendingToErasing) {
  test::PlcProcess plc;
  const std::string dev = plc.Device();
  const std::string motor = Example("motor/MOTOR.O01");
  Outcome o = Link(dev, {"send", motor});
  ASSERT_EQ(o.status, 0) << o.err;
  o = Link(dev, {"dir"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "OB  1\n");
  ASSERT_EQ(Link(dev, {"run"}).status, 0);

  // A 1.0 follows the start input and holds itself after it.
  o = Link(dev, {"status", "--count", "1", "A", "1.0", "E 0.0"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "A 1.0 = 0  E 0.0 = 0\n");
  ASSERT_EQ(Link(dev, {"force", "E", "0.0", "1"}).status, 0);
  std::this_thread::sleep_for(150ms);  // three scan cycles
  ASSERT_EQ(Link(dev, {"force", "E 0.0", "0"}).status, 0);
  o = Link(dev, {"status", "--count", "2", "A 1.0"});
  ASSERT_EQ(o.status, 0) << o.err;
  // The start input is 0 again by now, so both readings show the output holding itself. A count of
  // 2 gives two lines.
  EXPECT_EQ(o.out, "A 1.0 = 1\nA 1.0 = 1\n");

  const std::string back = (dir_ / "BACK.O01").string();
  ASSERT_EQ(Link(dev, {"receive", "O01", back}).status, 0);
  EXPECT_EQ(test::Statements(*FileService::Current().Read(back)),
            test::Statements(*FileService::Current().Read(motor)));

  ASSERT_EQ(Link(dev, {"delete", "O01"}).status, 0);
  EXPECT_EQ(Link(dev, {"dir"}).out, "");
  // Erasing is refused in RUN, with the reason and exit status 1.
  ASSERT_EQ(Link(dev, {"send", motor}).status, 0);
  o = Link(dev, {"erase"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "orvex-link: erase: El autómata rechaza la orden en RUN\n");
  ASSERT_EQ(Link(dev, {"stop"}).status, 0);
  ASSERT_EQ(Link(dev, {"compress"}).status, 0);
  ASSERT_EQ(Link(dev, {"erase"}).status, 0);
  EXPECT_EQ(Link(dev, {"dir"}).out, "");
}

TEST_F(OrvexLinkTest, InputsFromAScriptAndBlocksFromAnS5DFile) {
  const std::string script = (dir_ / "inputs.txt").string();
  // The script switches the start input on by itself, so the motor runs below without a force
  // command.
  ASSERT_TRUE(FileService::Current().Write(script, "# marcha desde el principio\n0 E 0.0 1\n"));
  test::PlcProcess plc({"--fast", "--inputs", script});
  ASSERT_EQ(Link(plc.Device(), {"send", Example("motor/MOTOR.O01")}).status, 0);
  ASSERT_EQ(Link(plc.Device(), {"run"}).status, 0);
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(Link(plc.Device(), {"status", "--count", "1", "A 1.0"}).out, "A 1.0 = 1\n");

  ParseOptions options;
  std::vector<uint16_t> words;
  std::string error;
  const std::string pb3 = "U E 0.0\n= A 4.0\nBE";
  ASSERT_TRUE(EncodeStatements(ParseBlockText(pb3, options), false, 3, words, error));
  test::S5dWriter writer;
  // The file is built from words encoded here, so the test knows exactly which block the listing
  // and the conversion must find.
  writer.Add(kMc5TypePB, 3, words);
  const std::vector<uint8_t> bytes = writer.Bytes();
  const std::string s5d = (dir_ / "TEST@@ST.S5D").string();
  ASSERT_TRUE(FileService::Current().Write(s5d, std::string(bytes.begin(), bytes.end())));
  // The S5D commands succeed although /dev/null is no serial port, which makes "stop" fail in the
  // next test: they work on the file without needing a line.
  Outcome o = Link("/dev/null", {"s5d-dir", s5d});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "PB  3\n");
  const std::string out = (dir_ / "X.P03").string();
  ASSERT_EQ(Link("/dev/null", {"s5d-convert", s5d, "P03", out}).status, 0);
  EXPECT_EQ(test::Statements(*FileService::Current().Read(out)), test::Statements(pb3));
}

// Every fault of the virtual controller, and a device that is none, ends with
// the reason on standard error and exit status 1 within 2 s.
TEST_F(OrvexLinkTest, FailuresEndWithTheirReasonWithinTwoSeconds) {
  struct Case {
    std::vector<std::string> plc;  // empty: the device below, with no controller
    std::string device;
    std::vector<std::string> args;
    std::string error;
  };
  const std::string motor = Example("motor/MOTOR.O01");
  // Four cases inject a fault into a running controller and two use a path that is no usable port.
  // The expected text is everything after the program name, so the command, and for "send" its
  // file, are part of it.
  for (const Case& c : {
           Case{{"--fast", "--drop-every", "150"}, "", {"dir"}, "dir: El autómata no responde"},
           Case{{"--fast", "--nak-every", "5"}, "", {"send", motor}, "send " + motor + ": El autómata rechaza la petición"},
           Case{{"--fast", "--stall-after", "200"}, "", {"dir"}, "dir: El autómata no responde"},
           Case{{"--stall-after", "30"}, "", {"run"}, "run: El autómata no responde"},
           Case{{}, "/nonexistent/tty", {"dir"}, "dir: No se puede abrir /nonexistent/tty: No such file or directory"},
           Case{{}, "/dev/null", {"stop"}, "stop: /dev/null no es un puerto serie"},
       }) {
    // The controller exists only for the cases with options and is stopped at the end of each
    // round, before the next one starts.
    std::optional<test::PlcProcess> plc;
    if (!c.plc.empty()) plc.emplace(c.plc);
    const std::string device = plc ? plc->Device() : c.device;
    const Outcome o = Link(device, c.args);
    EXPECT_EQ(o.status, 1) << c.error;
    EXPECT_EQ(o.err, "orvex-link: " + c.error + "\n");
    // The time covers the whole process from start to exit, not just the exchange on the line.
    EXPECT_LT(o.took, 2s) << c.error;
  }
  // The output file is missing here. Wrong usage has exit status 2, which a script can tell from
  // the 1 of a failed operation.
  EXPECT_EQ(Link("/dev/null", {"receive", "O01"}).status, 2);
}

// What the command line refuses before it talks to a controller: exit status
// 2 and the reason. A value is checked as the force dialog checks it, not cut
// to fit the operand.
TEST_F(OrvexLinkTest, UsageErrorsAreRefusedWithTheirReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  for (const Case& c : {
           Case{{"force", "MW", "10", "70000"}, "valor erróneo para MW 10: 70000"},
           Case{{"force", "MB 12", "300"}, "valor erróneo para MB 12: 300"},
           Case{{"force", "A", "1.0", "2"}, "valor erróneo para A 1.0: 2"},
           Case{{"force", "Z", "3", "1000"}, "valor erróneo para Z 3: 1000"},
           Case{{"force", "MW", "10", "1e3"}, "valor erróneo para MW 10: 1e3"},
           Case{{"--port", "x", "dir"}, "puerto erróneo: x (1 a 4)"},
           Case{{"--port", "5", "dir"}, "puerto erróneo: 5 (1 a 4)"},
       }) {
    const Outcome o = Link("/dev/null", c.args);
    EXPECT_EQ(o.status, 2) << c.error;
    EXPECT_EQ(o.err, "orvex-link: " + c.error + "\n");
  }
  // Asked for, the usage goes to standard output with status 0; a wrong
  // command still gets it on standard error with status 2.
  for (const char* program : {ORVEX_LINK_PATH, ORVEX_PLC_PATH}) {
    const Outcome help = Spawn({program, "--help"});
    EXPECT_EQ(help.status, 0) << program;
    EXPECT_TRUE(help.out.starts_with("uso: ")) << program << ": " << help.out;
    EXPECT_EQ(help.err, "") << program;
    const Outcome wrong = Spawn({program, "--nada"});
    EXPECT_EQ(wrong.status, 2) << program;
    EXPECT_TRUE(wrong.err.starts_with("uso: ")) << program << ": " << wrong.err;
  }
}

// A value in range reaches the controller and comes back under the operand's
// own name, without a bit for a word.
TEST_F(OrvexLinkTest, ForcedWordsReadBackUnderTheirNames) {
  test::PlcProcess plc;
  ASSERT_EQ(Link(plc.Device(), {"force", "MW", "10", "-2"}).status, 0);
  ASSERT_EQ(Link(plc.Device(), {"force", "MB 12", "255"}).status, 0);
  const Outcome o = Link(plc.Device(), {"status", "--count", "1", "MW 10", "MB", "12", "M 12.7"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "MW 10 = -2  MB 12 = 255  M 12.7 = 1\n");
}

// orvex-plc's input script: a bad line is named by its number.
TEST_F(OrvexLinkTest, ABadInputScriptLineIsNamed) {
  const std::string script = (dir_ / "inputs.txt").string();
  for (const char* text : {"# marcha\n0 E 0.0 1\n100 E 0.0 2\n", "# marcha\n0 E 0.0 1\n100 Q 0.0 1\n",
                           "# marcha\n0 E 0.0 1\n100 E 0.0\n"}) {
    ASSERT_TRUE(FileService::Current().Write(script, text));
    const Outcome o = Spawn({ORVEX_PLC_PATH, "--fast", "--inputs", script});
    EXPECT_EQ(o.status, 2) << text;
    EXPECT_EQ(o.err, "orvex-plc: guion de entradas erróneo: " + script + ", línea 3\n") << text;
  }
}

// The link orvex-plc makes goes with it, even when the reader of its output
// has gone before it printed the terminal's path.
TEST_F(OrvexLinkTest, TheControllerRemovesItsLinkWhenItEnds) {
  const std::string link = (dir_ / "plc").string();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);  // nobody reads
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    execl(ORVEX_PLC_PATH, ORVEX_PLC_PATH, "--fast", "--link", link.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  for (int i = 0; i < 200 && !fs::is_symlink(link); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(fs::is_symlink(link));
  std::this_thread::sleep_for(200ms);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(fs::is_symlink(link));
}

}  // namespace
}  // namespace orvex
