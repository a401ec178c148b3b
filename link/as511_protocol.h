// The facts of the AS511 programming port that both sides of the link are built
// on, in one place. What the public descriptions of the protocol agree on is
// marked "certain"; what rests on one description or on an inference is marked
// "uncertain" and is a named constant here, so that a finding on a real
// controller changes one line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace orvex::as511 {

// --- control characters (certain) ---
inline constexpr uint8_t kStx = 0x02;  // opens every turn
inline constexpr uint8_t kEtx = 0x03;  // after DLE: ends a frame of the controller
inline constexpr uint8_t kEot = 0x04;  // after DLE: ends a parameter or data frame of ours
inline constexpr uint8_t kAck = 0x06;  // after DLE: positive acknowledgement
inline constexpr uint8_t kNak = 0x15;  // after DLE: refusal; the exchange is over
inline constexpr uint8_t kDle = 0x10;  // escape; a data byte 10 is sent twice

// --- answer codes of the controller ---
inline constexpr uint8_t kAccepted = 0x16;           // certain: request accepted
inline constexpr uint8_t kEndOfTransmission = 0x12;  // certain: end phase
inline constexpr uint8_t kSendBlock = 0x09;          // certain: "send the block now"
// Uncertain (one description): the end code after deleting a block that is not
// there. The same description has a second end phase follow; we end the
// exchange with an abort instead, which any follow-up survives.
inline constexpr uint8_t kBlockAbsent = 0x14;
// Uncertain (one description, seen for delete-all in RUN): the answer instead
// of 16 when the controller refuses a request. Treated as a failure followed by
// an abort, whatever the controller sends after it.
inline constexpr uint8_t kRefused = 0x0D;
// Unknown (no description gives it): how the controller answers block info for
// a block it does not hold. We take its refusal (10 15) of the parameters of
// block info as "the block is not there", which is what the virtual controller
// answers.

// --- function codes ---
inline constexpr uint8_t kWriteMemory = 0x03;      // certain
inline constexpr uint8_t kReadMemory = 0x04;       // certain
inline constexpr uint8_t kCompress = 0x07;         // certain
inline constexpr uint8_t kWriteBlock = 0x08;       // certain in its structure
inline constexpr uint8_t kDeleteBlock = 0x09;      // certain
inline constexpr uint8_t kSystemParameters = 0x18; // certain for the first 17 bytes
inline constexpr uint8_t kBlockInfo = 0x1A;        // certain
// Uncertain (one description): delete all blocks, and the list of block
// addresses of one type, which makes the directory one exchange per type. The
// certain alternative for the directory, block info for each of the 256
// numbers of each type, takes about a thousand exchanges.
inline constexpr uint8_t kDeleteAll = 0x11;
inline constexpr uint8_t kBlockList = 0x1B;
// Not used: read block (06, uncertain) is done with block info and read memory,
// both certain; the status functions (14, 80, 81, uncertain) with read memory;
// the only published forcing function (13/17) works on outputs in STOP only.

// Uncertain: the write-block parameters (type, number, length) end with 10 03
// in one description and 10 04 in another. The virtual controller takes both.
inline constexpr uint8_t kWriteBlockParameterEnd = kEtx;
// Uncertain meaning: the programming-device id byte that the description tested
// on a CPU 103 writes into the header of a block it sends.
inline constexpr uint8_t kProgrammingDeviceId = 0x80;

// --- function blocks with parameters (MC5, not the line) ---
// Certain: a function block's body starts with SPA = 5 + 3k over itself, its
// name in 8 characters and its k parameters; a call SPA FB n is followed by
// SPA = p + 1 over its p parameter words. Uncertain (one description gives the
// layout, none we have gives the values): a parameter takes three words, a kind
// byte, a format byte and its name in 4 characters. We write the kind as its
// letter (E, A, D, B, T, Z) and the format by the number of its name below
// ("" for none). A call's parameter word is, in the order the block declares
// its parameters, also our own choice: the statement word on the actual operand
// (U for a bit, L for a byte, word, timer or counter, A DB or SPA for a block),
// or a constant's value.
inline constexpr const char* kFbFormatNames[] = {"", "BI", "BY", "W", "K", "KM", "KH",
                                                 "KY", "KC", "KT", "KZ", "KF"};
inline constexpr size_t kFbNameChars = 8, kFbParameterChars = 4;

// --- system parameters (certain for these offsets, after de-doubling) ---
inline constexpr size_t kSystemParameterBytes = 17;  // the part we read
inline constexpr size_t kInputsAt = 5, kOutputsAt = 7, kFlagsAt = 9, kTimersAt = 11,
                        kCountersAt = 13, kSystemDataAt = 15;

// --- RUN and STOP (certain): read, change and write the two mode bytes at
// system data + 0C. STOP sets bit 80 of the first and 04 of the second; RUN
// clears 80 and sets 40 and 20 in the first, clears 04 in the second.
inline constexpr uint16_t kModeOffset = 0x0C;
inline constexpr uint8_t kStopBit = 0x80, kStopBit2 = 0x04, kRunBits = 0x60;

// --- addresses ---
// Uncertain: a timer's word at timers + 2n (one description); flags, inputs and
// outputs at their area + n are certain. Addresses count bytes on a CPU 103
// (uncertain: three descriptions count bytes, none says so for this CPU).
inline constexpr uint16_t kTimerWordBytes = 2;
inline constexpr uint16_t kCounterWordBytes = 2;
// Uncertain: the largest read or write one exchange may carry (one description
// reads 512 bytes, another about 240). We stay well below both.
inline constexpr size_t kMemoryChunk = 128;

// --- timing ---
// Certain: 9600 baud, 8 data bits, even parity, 1 stop bit: 11 bits a byte.
inline constexpr std::chrono::microseconds kByteTime{11'000'000 / 9600};
// Certain that 0.5 to 1 s works as the wait for each byte.
inline constexpr std::chrono::milliseconds kByteTimeout{1000};
// Uncertain (one description): after a refusal or a failure the programming
// device stays silent 500 ms, so that the controller drops the exchange.
inline constexpr std::chrono::milliseconds kQuietAfterAbort{500};
// Our own bound, from no description: a frame of the controller must end this
// long after its first byte, so that a device streaming bytes without end fails
// within 2 s like every other fault. The longest frame we ask for, a block
// address list of 513 bytes with every byte doubled, takes about 1.2 s at 9600.
inline constexpr std::chrono::milliseconds kFrameTimeout{1500};
// Uncertain: compressing may take the controller longer before its end phase;
// the wait stays under the 2 s within which every failure is reported.
inline constexpr std::chrono::milliseconds kCompressTimeout{1800};

}  // namespace orvex::as511
