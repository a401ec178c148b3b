// The recorder's history written out: as a value change dump (IEEE 1364 VCD)
// for waveform viewers, and as an SVG timing diagram; and the time-axis helpers
// that the diagram window shares with the SVG, so that both draw alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trace/trace.h"

namespace orvex {

enum class TraceFormat { Vcd, Svg, Png };
// By the file name's extension, in any case: ".vcd", ".svg", ".png".
std::optional<TraceFormat> TraceFormatForPath(std::string_view path);

// The ticks [from, to) of the recorder. Times are in milliseconds, tick × 50,
// under a timescale of 1 ms. Bits are 1-bit wires; bytes 8-bit and words,
// data words and counters 16-bit vectors; a timer is a 16-bit vector in the
// controller's own time-value form (time base in bits 12 and 13, three BCD
// digits below: 0x1050 is 50 units of 0.1 s). A reading that is not valid is
// written as x. Variable names are the operands without blanks, "." becoming
// "_" ("E0_0", "MW10", "DW10_3"), since viewers split names at dots.
std::string TraceVcd(const TraceRecorder& recorder, uint32_t from, uint32_t to);

// The geometry shared by the SVG and the window: one lane per operand beside a
// label column, the time axis below.
struct TraceLayout {
  static constexpr int kLabelWidth = 110;
  static constexpr int kLaneHeight = 34;
  static constexpr int kTop = 8;
  static constexpr int kAxisHeight = 28;
  static constexpr int kRightMargin = 16;
  static constexpr int kBitInset = 8;   // a bit's high and low lines from the lane's edges
  static constexpr int kWordInset = 6;  // a word segment's top and bottom
  // The lane's top edge.
  static int LaneTop(int lane) { return kTop + lane * kLaneHeight; }
};

// The spacing of the time axis's marks, in milliseconds, for a scale of
// pixels per millisecond: the smallest of 100 ms, 200 ms, 500 ms, 1 s, 2 s, 5 s,
// 10 s, 15 s, 30 s, 1 min, 2 min, 5 min, 10 min at least minPixels apart.
int TraceAxisStepMs(double pixelsPerMs, int minPixels = 64);
// A time mark's text in seconds with a decimal comma: "0 s", "2,5 s", "90 s".
std::string TraceTimeLabel(int64_t ms);
// A lane's value as the diagram labels it: "1"/"0" for bits, the decimal value
// for the others (a timer with its time base, "150.2"), "x" when not valid.
std::string TraceValueText(const OperandRef& ref, const TraceValue& value);

// What a lane draws between two x positions: a bit's low or high line, a
// word's value segment (label empty when the text does not fit), a band of
// word values too short to label one by one, or a stretch without a valid
// reading. A band is labelled at intervals with the value in force there, so
// that a timer counting down reads as it counts.
struct TraceSegment {
  enum Kind { Low, High, Word, Band, Invalid } kind = Low;
  double x0 = 0, x1 = 0;
  std::string label;
  struct Mark {
    double x = 0;  // the text's centre
    std::string text;
  };
  std::vector<Mark> marks;  // a band's labels
};
// A value segment narrower than this joins its neighbours in a band; so do
// neighbouring segments that are all too short for their labels.
inline constexpr double kTraceNarrowSegment = 6;
// The width the diagram reckons a label needs: 7 pixels a character and 6 of
// margin, for the 12-pixel font of both the window and the SVG.
inline double TraceLabelWidth(const std::string& text) { return 7.0 * static_cast<double>(text.size()) + 6; }
// The lane's segments over the ticks [from, to), tick `from` at x = left.
std::vector<TraceSegment> TraceLaneSegments(const TraceRecorder& recorder, int lane, uint32_t from,
                                            uint32_t to, double left, double pixelsPerTick);

// An SVG timing diagram of the ticks [from, to): plotWidth pixels for the time
// range (0 chooses 2 pixels a tick, kept between 400 and 3000).
std::string TraceSvg(const TraceRecorder& recorder, uint32_t from, uint32_t to, int plotWidth = 0);

}  // namespace orvex
