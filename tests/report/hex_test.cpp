// The fixed-width hex of the offset column and the macStyle and fsSelection lines.
#include "report/hex.h"

#include <gtest/gtest.h>

namespace fontskim::report {
namespace {

TEST(Hex, ByteIsTwoUpperCaseDigits) {
  EXPECT_EQ(ByteToHex(0x00).view(), "00");
  // A small value keeps its leading zero, and 9F below has a digit and a letter side by side.
  EXPECT_EQ(ByteToHex(0x0A).view(), "0A");
  EXPECT_EQ(ByteToHex(0x9F).view(), "9F");
  EXPECT_EQ(ByteToHex(0xFF).view(), "FF");
}

TEST(Hex, WordIsFourDigitsHighByteFirst) {
  EXPECT_EQ(WordToHex(0x0001).view(), "0001");
  // Four different digits, so swapped bytes would show as CDAB.
  EXPECT_EQ(WordToHex(0xABCD).view(), "ABCD");
  EXPECT_EQ(WordToHex(0x1000).view(), "1000");
  EXPECT_EQ(WordToHex(0xFFFF).view(), "FFFF");
}

TEST(Hex, LongIsEightDigitsHighWordFirst) {
  EXPECT_EQ(LongToHex(0x00000000).view(), "00000000");
  EXPECT_EQ(LongToHex(0x00012345).view(), "00012345");
  EXPECT_EQ(LongToHex(0x89ABCDEF).view(), "89ABCDEF");
  // The lowest bit of the high word: with the words swapped this would read 00000001.
  EXPECT_EQ(LongToHex(0x00010000).view(), "00010000");
  EXPECT_EQ(LongToHex(0xFFFFFFFF).view(), "FFFFFFFF");
}

}  // namespace
}  // namespace fontskim::report
