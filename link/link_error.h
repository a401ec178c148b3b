// Why a link operation failed: a kind, and the few values its text needs.
// The link's layers report kinds; whoever shows the failure (the command-line
// tools, the window) turns it into the Spanish text with LinkErrorText, the one
// table of these texts.
#pragma once

#include <string>

namespace orvex {

enum class LinkErrorKind {
  None,
  // Opening the port: `subject` the device, `detail` the system's reason.
  DeviceOpen,
  NotSerialPort,
  // The line and the controller's answers on it.
  LineWrite,
  LineRead,
  NoAnswer,
  EndlessFrame,
  UnexpectedByte,  // `seen` instead of `expected`
  UnexpectedAnswer,
  Refused,         // 10 15 to a request or its parameters
  RefusedInRun,
  BadFrame,
  FrameTooLong,
  IncompleteSystemParameters,
  BadAddress,
  IncompleteRead,
  BadBlockHeader,
  BadBlockList,
  BlockTooLong,
  BlockNotAccepted,
  BlockAbsent,
  // Requests refused before the line is used: `subject` the text given.
  BadDesignation,
  BadOperand,
  TimerForce,
  StatusNotStarted,
  NoDataBlock,       // `number` the data block
  DataOutsideBlock,  // `subject` the operand
  // Files: `subject` the path.
  FileRead,
  FileWrite,         // `detail` the file service's reason
  BlockNotInS5d,     // `detail` the block's name
  S5dTooShort,
  S5dSectionTableTruncated,
  S5dSectionOutside,
  S5dBadSection,
  S5dSectionDirectoryTruncated,
  S5dBlockTruncated,
  // A directory text from the controller or an S5D file that does not read:
  // a number that is none, or a list letter (`subject` the entry) that is none.
  BadDirectoryNumber,
  UnknownDirectoryBlock,
  // A block file that does not translate: `detail` the translator's own text
  // (which line, what is wrong).
  BlockText,
};

// The last kind, for walking them all.
inline constexpr LinkErrorKind kLastLinkErrorKind = LinkErrorKind::BlockText;

struct LinkError {
  LinkErrorKind kind = LinkErrorKind::None;
  std::string subject;
  std::string detail;
  int number = 0;
  int seen = 0, expected = 0;

  LinkError() = default;
  LinkError(LinkErrorKind k) : kind(k) {}  // NOLINT: a kind alone is a whole error
  LinkError(LinkErrorKind k, std::string s, std::string d = {})
      : kind(k), subject(std::move(s)), detail(std::move(d)) {}
  static LinkError Byte(int seen, int expected);
  static LinkError DataBlock(int number);

  explicit operator bool() const { return kind != LinkErrorKind::None; }
};

// The Spanish text users see for the failure; empty for None.
std::string LinkErrorText(const LinkError& error);

}  // namespace orvex
