/*
 * Checks how one data word is written as constant text in each format letter, from a table of
 * format, word and expected text.
 */
#include "editing/db_constants.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

// Each text is what the load of that format reads back into the same word.
TEST(DbConstants, EveryFormat) {
  struct Case {
    char format;
    int16_t value;
    const char* text;
  };
  for (const Case& c : {
           // T takes the top hex digit as the part after the point: 0x2100 gives 100.2. Y splits
           // the word into high and low byte. C drops a zero high byte and writes lowercase 0x61
           // as #A. X shows a letter without its own format falling back to signed decimal.
           Case{'F', 7, "7"},
           Case{'F', -32768, "-32768"},
           Case{'H', 7, "0007"},
           Case{'H', 255, "00FF"},
           Case{'H', -1, "FFFF"},
           Case{'M', 255, "0000000011111111"},
           Case{'M', -32768, "1000000000000000"},
           Case{'B', 200, "200"},
           Case{'T', 0x2100, "100.2"},
           Case{'T', 0x0005, "5.0"},
           Case{'Z', 0x0123, "123"},
           Case{'Z', 0, "0"},
           Case{'Y', 0x0102, "1,2"},
           Case{'Y', -1, "255,255"},
           Case{'C', 0x4142, "AB"},
           Case{'C', 0x0041, "A"},
           Case{'C', 0x6142, "#AB"},
           Case{'X', -5, "-5"},
       })
    EXPECT_EQ(DbConstantText(c.format, c.value), c.text) << c.format << " " << c.value;
}

}  // namespace
}  // namespace orvex
