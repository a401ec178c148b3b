/*
 * Turns a range of recorded ticks into text, either a value change dump or an SVG drawing, and
 * keeps no state of its own. Both take their data from TraceRecorder::Changes, whose first entry
 * lies at the start of the range, so a lane has a reading from the first tick on. TraceVcd merges
 * the lanes' changes into one sequence ordered by tick. TraceSvg draws the frame and time axis,
 * then has SvgLane write out the shapes that TraceLaneSegments has laid out, where the choice
 * between labelled values and bands is made.
 */
#include "trace/trace_export.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/timers.h"
#include "numbers/number_text.h"

namespace orvex {
namespace {

// A lane's width in the dump.
int VcdWidth(OperandKind kind) {
  if (IsBitKind(kind)) return 1;
  if (IsByteKind(kind)) return 8;
  return 16;
}

std::string VcdName(const std::string& laneName) {
  std::string name;
  for (char c : laneName) {
    if (c == ' ') continue;
    name += c == '.' ? '_' : c;
  }
  return name;
}

// One printable character per lane: 32 lanes need no more.
std::string VcdId(int lane) { return std::string(1, static_cast<char>('!' + lane)); }

// The bits a lane's reading is dumped as.
uint16_t VcdBits(const OperandRef& ref, const TraceValue& v) {
  // Only a timer is recoded; other kinds are dumped as their two's complement bits. The clamp
  // keeps a timer to its three digits, so 150 with time base 2 becomes 0x2150 and anything above
  // 999 is written as 999.
  if (ref.kind != OperandKind::T) return static_cast<uint16_t>(v.value);
  int16_t bcd = 0;
  BcdFromValue(std::clamp<int>(v.value, 0, 999), bcd);
  return static_cast<uint16_t>(((v.extra & 3) << 12) | (bcd & 0x0FFF));
}

std::string VcdValue(const OperandRef& ref, const TraceValue& v, const std::string& id) {
  const int width = VcdWidth(ref.kind);
  // A 1-bit value stands directly before its identifier, while a vector needs the leading b and a
  // blank: a set bit in lane 0 gives "1!", and a byte of 5 in lane 1 gives b00000101, a blank and
  // the identifier.
  if (width == 1) return (v.valid ? (v.value ? "1" : "0") : "x") + id;
  std::string text = "b";
  const uint16_t bits = VcdBits(ref, v);
  // Highest bit first and always at full width. An invalid reading puts an x in every place, and
  // for a byte the upper half of the 16 bits is left out.
  for (int bit = width - 1; bit >= 0; --bit) text += v.valid ? ((bits >> bit) & 1 ? '1' : '0') : 'x';
  return text + " " + id;
}

// A coordinate with at most one decimal, written the same in every locale.
std::string Num(double v) { return ShortNumberText(v, 1); }

// Meant for text between tags, where quotes can stay as they are; it does not prepare text for an
// attribute.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

constexpr const char* kInk = "#1f5fbf";
constexpr const char* kInvalidInk = "#9a9a9a";

// One lane of the SVG: its label and its segments.
void SvgLane(const TraceRecorder& recorder, int lane, uint32_t from, uint32_t to, double pixelsPerTick,
             std::string& out) {
  const int top = TraceLayout::LaneTop(lane);
  const double mid = top + TraceLayout::kLaneHeight / 2.0;
  const double yHigh = top + TraceLayout::kBitInset;
  const double yLow = top + TraceLayout::kLaneHeight - TraceLayout::kBitInset;
  const double yTop = top + TraceLayout::kWordInset;
  const double yBottom = top + TraceLayout::kLaneHeight - TraceLayout::kWordInset;
  // The y of SVG text is its baseline, so 4 pixels below the middle makes the 12-pixel font look
  // centred.
  out += "<text x=\"8\" y=\"" + Num(mid + 4) + "\">" + Escaped(recorder.LaneName(lane)) + "</text>\n";
  std::string path;  // the bit's line, one subpath per valid stretch
  // True while the path's pen rests at the end of the previous bit segment.
  bool atLevel = false;
  for (const TraceSegment& s :
       TraceLaneSegments(recorder, lane, from, to, TraceLayout::kLabelWidth, pixelsPerTick)) {
    switch (s.kind) {
      case TraceSegment::Low:
      case TraceSegment::High: {
        const std::string y = Num(s.kind == TraceSegment::High ? yHigh : yLow);
        // Segments adjoin, so the pen is already at x0 and a vertical stroke draws the edge; a new
        // subpath is begun only at the start or after an invalid stretch. In lane 0, at 2 pixels a
        // tick from x 110, ten low ticks and ten high ones give "M110 34H130V16H150".
        path += (atLevel ? "V" + y : "M" + Num(s.x0) + " " + y) + "H" + Num(s.x1);
        atLevel = true;
        break;
      }
      case TraceSegment::Invalid:
        out += "<line x1=\"" + Num(s.x0) + "\" y1=\"" + Num(mid) + "\" x2=\"" + Num(s.x1) +
               "\" y2=\"" + Num(mid) + "\" stroke=\"" + kInvalidInk + "\" stroke-dasharray=\"4 3\"/>\n";
        // Forces a new subpath, so that no edge is drawn across the stretch without a reading.
        atLevel = false;
        break;
      case TraceSegment::Band:
        out += "<rect x=\"" + Num(s.x0) + "\" y=\"" + Num(yTop) + "\" width=\"" + Num(s.x1 - s.x0) +
               "\" height=\"" + Num(yBottom - yTop) + "\" fill=\"#c9d8f0\" stroke=\"" + kInk + "\"/>\n";
        for (const TraceSegment::Mark& mark : s.marks)
          out += "<text x=\"" + Num(mark.x) + "\" y=\"" + Num((yTop + yBottom) / 2 + 4) +
                 "\" text-anchor=\"middle\">" + Escaped(mark.text) + "</text>\n";
        break;
      case TraceSegment::Word: {
        // A value segment with slanted ends.
        const double slant = std::min(3.0, (s.x1 - s.x0) / 2);
        const double yMid = (yTop + yBottom) / 2;
        out += "<path d=\"M" + Num(s.x0) + " " + Num(yMid) + "L" + Num(s.x0 + slant) + " " +
               Num(yTop) + "H" + Num(s.x1 - slant) + "L" + Num(s.x1) + " " + Num(yMid) + "L" +
               Num(s.x1 - slant) + " " + Num(yBottom) + "H" + Num(s.x0 + slant) +
               "Z\" fill=\"#eef3fb\" stroke=\"" + kInk + "\"/>\n";
        if (!s.label.empty())
          out += "<text x=\"" + Num((s.x0 + s.x1) / 2) + "\" y=\"" + Num(yMid + 4) +
                 "\" text-anchor=\"middle\">" + Escaped(s.label) + "</text>\n";
        break;
      }
    }
  }
  if (!path.empty())
    out += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + kInk + "\" stroke-width=\"2\"/>\n";
}

}  // namespace

std::optional<TraceFormat> TraceFormatForPath(std::string_view path) {
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory name, so "runs.svg/out" has no extension.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
    return std::nullopt;
  std::string ext;
  // Lowers ASCII letters only, which keeps the result independent of the locale.
  for (char c : path.substr(dot + 1)) ext += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (ext == "vcd") return TraceFormat::Vcd;
  if (ext == "svg") return TraceFormat::Svg;
  if (ext == "png") return TraceFormat::Png;
  return std::nullopt;
}

std::string TraceVcd(const TraceRecorder& recorder, uint32_t from, uint32_t to) {
  std::string out =
      "$version Orvex $end\n$timescale 1 ms $end\n$scope module orvex $end\n";
  const int lanes = recorder.LaneCount();
  for (int lane = 0; lane < lanes; ++lane) {
    const OperandRef& ref = recorder.Operand(lane);
    out += "$var wire " + std::to_string(VcdWidth(ref.kind)) + " " + VcdId(lane) + " " +
           VcdName(recorder.LaneName(lane)) + " $end\n";
  }
  out += "$upscope $end\n$enddefinitions $end\n";
  // An empty range still gives a complete header, with no values and no times.
  if (from >= to) return out;

  struct Event {
    uint32_t tick;
    int lane;
    TraceValue value;
  };
  std::vector<Event> events;
  for (int lane = 0; lane < lanes; ++lane)
    for (const TraceChange& c : recorder.Changes(lane, from, to)) events.push_back({c.tick, lane, c.value});
  // Events were gathered lane by lane, and the stable sort keeps that lane order within a tick.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick < b.tick; });

  // Widened to 64 bits before multiplying, since a large tick times 50 does not fit in 32 bits.
  auto time = [](uint32_t tick) { return "#" + std::to_string(int64_t{tick} * kTraceTickMs) + "\n"; };
  out += time(from) + "$dumpvars\n";
  size_t i = 0;
  // Changes leads each lane with an entry at from, so this block gives every lane exactly one
  // starting value.
  for (; i < events.size() && events[i].tick == from; ++i)
    out += VcdValue(recorder.Operand(events[i].lane), events[i].value, VcdId(events[i].lane)) + "\n";
  out += "$end\n";
  // A time line is written only when the tick moves on. After a start at tick 10, two events at
  // tick 12 share a single "#600".
  for (uint32_t current = from; i < events.size(); ++i) {
    if (events[i].tick != current) {
      current = events[i].tick;
      out += time(current);
    }
    out += VcdValue(recorder.Operand(events[i].lane), events[i].value, VcdId(events[i].lane)) + "\n";
  }
  // The end of the range, so that the last readings have their length.
  return out + time(to);
}

int TraceAxisStepMs(double pixelsPerMs, int minPixels) {
  static constexpr int kSteps[] = {100,   200,   500,    1000,   2000,   5000,  10000,
                                   15000, 30000, 60000, 120000, 300000, 600000};
  for (int step : kSteps)
    if (step * pixelsPerMs >= minPixels) return step;
  // Even ten minutes are too close at this scale, so the marks come nearer together than
  // minPixels.
  return kSteps[std::size(kSteps) - 1];
}

std::string TraceTimeLabel(int64_t ms) {
  std::string text = std::to_string(ms / 1000);
  int64_t rest = ms % 1000;
  if (rest != 0) {
    // Adding 1000 keeps the leading zeros: for 2050 ms the rest 50 becomes "1050", then "050", and
    // without its last zero the label is "2,05 s". As rest is not 0, the loop that strips zeros
    // stops at a digit.
    std::string digits = std::to_string(1000 + rest).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += "," + digits;
  }
  return text + " s";
}

std::string TraceValueText(const OperandRef& ref, const TraceValue& value) {
  if (!value.valid) return "x";
  return CellText(ref, OperandValue{value.value, value.extra, true}, DisplayFormat::Decimal);
}

// Goes through the changes once, merging word values without room for their text into bands, and
// labels the bands in a second pass once their full width is known. Bits and invalid stretches are
// never merged, and an invalid stretch also ends a band.
std::vector<TraceSegment> TraceLaneSegments(const TraceRecorder& recorder, int lane, uint32_t from,
                                            uint32_t to, double left, double pixelsPerTick) {
  std::vector<TraceSegment> out;
  const OperandRef& ref = recorder.Operand(lane);
  const std::vector<TraceChange> changes = recorder.Changes(lane, from, to);
  // Changes raises its first tick to from, so the unsigned difference cannot wrap.
  auto x = [&](uint32_t tick) { return left + static_cast<double>(tick - from) * pixelsPerTick; };
  // The first change of each band, to label it afterwards.
  std::vector<size_t> bandStart;
  for (size_t i = 0; i < changes.size(); ++i) {
    TraceSegment s;
    s.x0 = x(changes[i].tick);
    s.x1 = x(i + 1 < changes.size() ? changes[i + 1].tick : to);
    const TraceValue& v = changes[i].value;
    if (!v.valid) {
      s.kind = TraceSegment::Invalid;
    } else if (IsBitKind(ref.kind)) {
      s.kind = v.value ? TraceSegment::High : TraceSegment::Low;
    } else {
      // Zoomed out, most values are far too short for any label: their text is
      // not even made.
      const double width = s.x1 - s.x0;
      // The shortest label takes 13 pixels, so below that width no text can fit.
      std::string text = width >= TraceLabelWidth("0") ? TraceValueText(ref, v) : std::string();
      const bool fits = !text.empty() && width >= TraceLabelWidth(text);
      TraceSegment* previous = out.empty() ? nullptr : &out.back();
      // An open band takes in any value that does not fit, even one wider than
      // kTraceNarrowSegment.
      if (!fits && previous && previous->kind == TraceSegment::Band) {
        previous->x1 = s.x1;
        continue;
      }
      // At 2 pixels a tick, a value of 150 held for ten ticks has 20 pixels but needs 27, so it
      // stays an unlabelled word. If the next one is as short, both become one band of 40 pixels.
      if (!fits && previous && previous->kind == TraceSegment::Word && previous->label.empty()) {
        // Two unlabelled values side by side: a band from the first.
        previous->kind = TraceSegment::Band;
        previous->x1 = s.x1;
        // The previous segment is a word, and a word covers a single change, so it came from
        // change i - 1.
        bandStart.push_back(i - 1);
        continue;
      }
      if (fits) {
        s.kind = TraceSegment::Word;
        s.label = std::move(text);
      } else if (width < kTraceNarrowSegment) {
        s.kind = TraceSegment::Band;
        bandStart.push_back(i);
      } else {
        s.kind = TraceSegment::Word;
      }
    }
    out.push_back(std::move(s));
  }
  // Each band's marks: the value in force at the mark's left end, one after the
  // other with 12 pixels between them, as many as fit.
  size_t band = 0;
  for (TraceSegment& s : out) {
    if (s.kind != TraceSegment::Band) continue;
    // Moves forward through the changes as pos moves right, so the band's changes are walked only
    // once.
    size_t at = bandStart[band++];
    for (double pos = s.x0 + 3;;) {
      while (at + 1 < changes.size() && x(changes[at + 1].tick) <= pos) ++at;
      std::string text = TraceValueText(ref, changes[at].value);
      // The label width without its margin of 6, as the gap between marks is added separately.
      const double width = TraceLabelWidth(text) - 6;
      if (pos + width > s.x1 - 3) break;
      // Marks are stored by their centre. In a band starting at 110, the text "150" is 21 pixels
      // wide and starts at 113, so its centre is 123.5 and the next mark starts at 146.
      s.marks.push_back({pos + width / 2, std::move(text)});
      pos += width + 12;
    }
  }
  return out;
}

std::string TraceSvg(const TraceRecorder& recorder, uint32_t from, uint32_t to, int plotWidth) {
  // An empty range is drawn as one tick, because the scales below divide by its length.
  if (to <= from) to = from + 1;
  // 100 ticks would give 200 pixels and are raised to 400; a full default history of 36000 ticks
  // is held at 3000.
  if (plotWidth <= 0) plotWidth = static_cast<int>(std::clamp<int64_t>(int64_t{to - from} * 2, 400, 3000));
  const int lanes = recorder.LaneCount();
  const int axisTop = TraceLayout::LaneTop(lanes) + 4;
  const int width = TraceLayout::kLabelWidth + plotWidth + TraceLayout::kRightMargin;
  const int height = TraceLayout::LaneTop(lanes) + TraceLayout::kAxisHeight;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
         " " + std::to_string(height) +
         "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
  out += "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" fill=\"#ffffff\"/>\n";

  // The marks of the time axis, with a light grid line over the lanes.
  const int64_t fromMs = int64_t{from} * kTraceTickMs, toMs = int64_t{to} * kTraceTickMs;
  const double pixelsPerMs = plotWidth / static_cast<double>(toMs - fromMs);
  const int step = TraceAxisStepMs(pixelsPerMs);
  const double left = TraceLayout::kLabelWidth, right = left + plotWidth;
  out += "<line x1=\"" + Num(left) + "\" y1=\"" + std::to_string(axisTop) + "\" x2=\"" + Num(right) +
         "\" y2=\"" + std::to_string(axisTop) + "\" stroke=\"#000000\"/>\n";
  // Rounds the first mark up to a multiple of the step, so marks stand at round times wherever the
  // range begins: from 1250 ms with a step of 500, the first is at 1500.
  for (int64_t ms = (fromMs + step - 1) / step * step; ms <= toMs; ms += step) {
    const std::string x = Num(left + (ms - fromMs) * pixelsPerMs);
    out += "<line x1=\"" + x + "\" y1=\"" + std::to_string(TraceLayout::kTop) + "\" x2=\"" + x +
           "\" y2=\"" + std::to_string(axisTop) + "\" stroke=\"#e4e4e4\"/>\n";
    out += "<line x1=\"" + x + "\" y1=\"" + std::to_string(axisTop) + "\" x2=\"" + x + "\" y2=\"" +
           std::to_string(axisTop + 4) + "\" stroke=\"#000000\"/>\n";
    out += "<text x=\"" + x + "\" y=\"" + std::to_string(axisTop + 17) +
           "\" text-anchor=\"middle\">" + TraceTimeLabel(ms) + "</text>\n";
  }
  const double pixelsPerTick = plotWidth / static_cast<double>(to - from);
  // SVG paints in document order, so the lanes come last to lie over the grid lines.
  for (int lane = 0; lane < lanes; ++lane) SvgLane(recorder, lane, from, to, pixelsPerTick, out);
  return out + "</svg>\n";
}

}  // namespace orvex
