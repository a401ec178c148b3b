// The values the number-text conversions are checked over, shared by their
// tests against the standard library and by the sweep that compares builds.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orvex::test {

// Doubles of every magnitude: random bit patterns, decimal fractions, whole
// numbers of the operands' range and the borders of the double range.
inline std::vector<double> SampleDoubles() {
  std::vector<double> values;
  std::mt19937_64 random(20270103);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  for (int i = -70000; i <= 70000; i += 7) {
    values.push_back(i);
    values.push_back(i / 1000.0);
    values.push_back(i * 1e-9);
  }
  // Near each power of ten, by multiplication and division alone: the same
  // doubles in every build, which std::pow need not give.
  for (double p = 1; p < 1e308; p *= 10)
    for (double f : {1.0, 5.0, 9.999999999999999, 1.5}) values.push_back(f * p);
  for (double p = 0.1; p > 0; p /= 10)
    for (double f : {1.0, 5.0, 9.999999999999999, 1.5}) values.push_back(f * p);
  for (double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::denorm_min(), 0.5, 0.05, 0.005, 1e-5, 1e15})
    values.push_back(v);
  std::erase_if(values, [](double v) { return !std::isfinite(v); });
  return values;
}

// The analog modules' readings as the rack's display shows them: codes of the
// input range through each module's scale.
inline std::vector<double> RackReadings() {
  std::vector<double> values;
  for (int v = -40000; v <= 40000; ++v)
    for (double x : {v / 4096.0 * 100, v / 4096.0 * 2, v / 4096.0 * 20, v / 4096.0 * 40,
                     v / 4096.0 * 32, v / 4096.0 * 400, v / 1024.0 * 10, v / 1024.0 * 20,
                     v / 256.0 + 1, v / 64.0 + 4})
      values.push_back(x);
  return values;
}

// The SVG's coordinates as the trace export rounds them to tenths.
inline std::vector<double> TraceCoordinates() {
  std::vector<double> values;
  for (int tenths = -200000; tenths <= 2000000; ++tenths)
    values.push_back(std::round(tenths * 0.37) / 10);
  return values;
}

// Decimal texts: digit strings of every length, with and without a point, a
// sign and an exponent into and past both ends of the double range.
inline std::vector<std::string> SampleDecimalTexts() {
  std::vector<std::string> texts;
  std::mt19937 random(32);
  for (int i = 0; i < 50000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    const int whole = static_cast<int>(random() % 25), fraction = static_cast<int>(random() % 25);
    for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + random() % 10);
    if (fraction || whole == 0) text += '.';
    for (int d = 0; d < fraction || (whole == 0 && d == 0); ++d)
      text += static_cast<char>('0' + random() % 10);
    if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
    texts.push_back(text);
  }
  return texts;
}

}  // namespace orvex::test
