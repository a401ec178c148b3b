// The link's failure kinds and their texts: every kind has a text of its own,
// and failures of the line, the controller's answers, the requests and the
// files end in the kind that names them.
#include "link/link_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "link/as511_client.h"
#include "link/as511_link.h"
#include "link/directory_text.h"
#include "link/s5d.h"

namespace orvex {
namespace {

using K = LinkErrorKind;

TEST(LinkError, EveryKindHasATextOfItsOwn) {
  EXPECT_EQ(LinkErrorText({}), "");
  std::set<std::string> texts;
  // Value 0 is left out, and the walk counts on the kinds being numbered without gaps up to
  // kLastLinkErrorKind; a kind added behind that constant would go unchecked.
  for (int k = 1; k <= static_cast<int>(kLastLinkErrorKind); ++k) {
    LinkError e{static_cast<K>(k), "S", "D"};
    const std::string text = LinkErrorText(e);
    EXPECT_FALSE(text.empty()) << k;
    // insert reports false when the text is already in the set, so two kinds that share a wording
    // fail here, with the number of the later one.
    EXPECT_TRUE(texts.insert(text).second) << k << ": " << text;
  }
  // The values a text carries.
  EXPECT_EQ(LinkErrorText(LinkError::Byte(0x05, 0x10)), "Respuesta inesperada del autómata (05 en vez de 10)");
  EXPECT_EQ(LinkErrorText(LinkError::DataBlock(12)), "No existe el módulo de datos DB 12");
  EXPECT_EQ(LinkErrorText({K::FileWrite, "/x/A.O01", "disco lleno"}), "No se puede escribir /x/A.O01: disco lleno");
  EXPECT_EQ(LinkErrorText({K::BlockNotInS5d, "M.S5D", "PB  1"}), "El módulo PB  1 no está en M.S5D");
  EXPECT_EQ(LinkErrorText({K::BlockText, {}, "Línea 2: instrucción desconocida"}),
            "Línea 2: instrucción desconocida");
}

// What the controller answers to "delete all blocks", and the failure it ends in.
TEST(LinkError, ControllerAnswersMapToTheirKind) {
  struct Case {
    std::vector<uint8_t> answer;
    K kind;
  };
  // The channel plays each answer back as the controller's side. 10 06 accepts the request and 02
  // opens the controller's turn, which 10 03 closes. The pair 10 07 is thus an unexpected answer
  // before the turn but a bad frame inside it. Within a whole frame the byte decides: 0D means
  // refused in RUN, 99 is unknown, and in the last row 16 lets the exchange go on until 14 in the
  // second frame reports the block absent.
  for (const Case& c : {
           Case{{}, K::NoAnswer},
           Case{{0x10, 0x15}, K::Refused},
           Case{{0x05}, K::UnexpectedByte},
           Case{{0x10, 0x07}, K::UnexpectedAnswer},
           Case{{0x10, 0x06, 0x02, 0x10, 0x07}, K::BadFrame},
           Case{{0x10, 0x06, 0x02, 0x0D, 0x10, 0x03}, K::RefusedInRun},
           Case{{0x10, 0x06, 0x02, 0x99, 0x10, 0x03}, K::UnexpectedAnswer},
           Case{{0x10, 0x06, 0x02, 0x16, 0x10, 0x03, 0x10, 0x06, 0x02, 0x14, 0x10, 0x03}, K::BlockAbsent},
       }) {
    BufferChannel channel(c.answer);
    As511Client client(channel);
    EXPECT_FALSE(client.DeleteAll());
    EXPECT_EQ(client.Error().kind, c.kind) << LinkErrorText(client.Error());
    // The line's own refusal flag is set by 10 15 alone; a refusal that arrives inside a frame,
    // such as 0D, leaves it clear.
    EXPECT_EQ(client.Line().Refused(), c.kind == K::Refused);
  }
  BufferChannel channel(std::vector<uint8_t>{0x05});
  As511Client client(channel);
  EXPECT_FALSE(client.DeleteAll());
  EXPECT_EQ(client.Error().seen, 0x05);
  EXPECT_EQ(client.Error().expected, 0x10);
}

TEST(LinkError, RequestsAndFilesMapToTheirKind) {
  LinkPorts ports;
  // Ports count from 1: port 1 uses devices[0], which cannot be opened, and port 2 uses
  // devices[1], which opens but is no terminal.
  ports.devices[0] = "/nonexistent/ttyS9";
  ports.devices[1] = "/dev/null";
  As511Link link(ports);
  struct Case {
    const char* name;
    std::function<bool()> operation;
    K kind;
    const char* subject;
  };
  // The first four rows name port 1, whose device does not exist, and still end in kinds of their
  // own: the designation, the operand and the block file are checked before the device is opened.
  for (const Case& c : {
           Case{"bad designation", [&] { return link.DeleteBlock(1, "X01"); }, K::BadDesignation, "X01"},
           Case{"bad operand", [&] { return link.Force({"Q  001", 5}, 1); }, K::BadOperand, "Q  001"},
           Case{"timer", [&] { return link.Force({"T  001", 5}, 1); }, K::TimerForce, ""},
           Case{"missing block file", [&] { return link.SendBlock(1, "/nonexistent/A.P01", "P01"); }, K::FileRead,
                "/nonexistent/A.P01"},
           Case{"missing S5D file", [&] { std::string t; return link.ReadS5DDirectory("/nonexistent/A.S5D", t, 255); },
                K::FileRead, "/nonexistent/A.S5D"},
           Case{"missing device", [&] { return link.RunStop(1, kModeStop); }, K::DeviceOpen, "/nonexistent/ttyS9"},
           Case{"no terminal", [&] { return link.RunStop(2, kModeStop); }, K::NotSerialPort, "/dev/null"},
           Case{"no status", [&] { StatusRequestTable t; return link.StatusRead(t); }, K::StatusNotStarted, ""},
       }) {
    EXPECT_FALSE(c.operation()) << c.name;
    EXPECT_EQ(link.LastError().kind, c.kind) << c.name << ": " << LinkErrorText(link.LastError());
    EXPECT_EQ(link.LastError().subject, c.subject) << c.name;
    link.Abort(0);
  }

  std::vector<S5dBlock> blocks;
  LinkError error;
  EXPECT_FALSE(ReadS5dBlocks(std::vector<uint8_t>(10), blocks, error));
  EXPECT_EQ(error.kind, K::S5dTooShort);
  BlockDirectory directory;
  EXPECT_FALSE(ParseDirectoryText(" O  1 S  1", directory, error));
  EXPECT_EQ(error.kind, K::UnknownDirectoryBlock);
  // The subject keeps the whole five-character entry with its leading blank.
  EXPECT_EQ(error.subject, " S  1");
}

}  // namespace
}  // namespace orvex
