#include "core/cipher.h"

#include <gtest/gtest.h>

#include <string>

namespace zk {
namespace {

const std::string kKey = "0123456789abcdef";

std::string Hex(const std::string& bytes) {
  return TStringFormat_HEX::Hex().BytesToText(bytes);
}
std::string Unhex(const std::string& text) {
  return TStringFormat_HEX::Hex().TextToBytes(text);
}

// Vectors computed by a separate implementation of the cipher.
TEST(CipherTest, ReferenceVectors) {
  struct Case {
    std::string key, plain, hex;
  } cases[] = {
      {kKey, "Zimbrok!", "34D0A1E063254AE9"},
      // No whole block: mixed with K0 ^ K2 ^ 0x9E3779B9 = 0xCF6471B1 only.
      {kKey, "abc", "D01307"},
      // One block, then five bytes mixed with that block's first five cipher bytes.
      {kKey, "Hello, world!", "CA294EEFEB804C27A55B228BCA"},
      {"k", "<options><a>1</a></options>\n",
       "2F757715CA73D31D2106294E5C113D9C5121ACA467598B543F5292AE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(EncipherToHex(c.plain, c.key), c.hex);
    EXPECT_EQ(DecipherFromHex(c.hex, c.key), c.plain);
  }
}

TEST(CipherTest, RoundTripEveryShortLength) {
  std::string data;
  for (int n = 0; n <= 17; ++n) {
    SCOPED_TRACE(n);
    std::string hex = EncipherToHex(data, kKey);
    EXPECT_EQ(hex.size(), 2 * data.size());
    EXPECT_EQ(DecipherFromHex(hex, kKey), data);
    if (n > 0) {
      EXPECT_NE(Unhex(hex), data);
    }
    data += static_cast<char>(0xF0 + n);  // bytes above 0x7F too
  }
  // Binary bytes, zeros included, over several blocks.
  std::string binary;
  for (int i = 0; i < 300; ++i) binary += static_cast<char>(i * 7);
  EXPECT_EQ(DecipherFromHex(EncipherToHex(binary, "another key"), "another key"), binary);
}

TEST(CipherTest, TailMixing) {
  TCipher_Xtea cipher(kKey);
  // Equal plaintext blocks give equal cipher blocks: no chaining.
  std::string two = cipher.EncipherBytes("ABCDEFGHABCDEFGH");
  EXPECT_EQ(two.substr(0, 8), two.substr(8, 8));

  // A short text is the plaintext mixed with the key-derived block: B1 71 64 CF ...
  std::string three = cipher.EncipherBytes(std::string(3, '\0'));
  EXPECT_EQ(Hex(three), "B17164");

  // The tail after whole blocks is mixed with the last cipher block.
  std::string plain = "0123456789ABCDEFtail!";
  std::string out = cipher.EncipherBytes(plain);
  ASSERT_EQ(out.size(), plain.size());
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(static_cast<char>(out[16 + i] ^ plain[16 + i]), out[8 + i]) << i;
  // Changing the tail does not touch the blocks before it.
  std::string other = cipher.EncipherBytes("0123456789ABCDEFtaiL?");
  EXPECT_EQ(other.substr(0, 16), out.substr(0, 16));
}

TEST(CipherTest, OnlySixteenKeyBytesCount) {
  const std::string plain = "a text long enough for three blocks.";
  EXPECT_EQ(EncipherToHex(plain, "ABCDEFGHIJKLMNOPqrst"),
            EncipherToHex(plain, "ABCDEFGHIJKLMNOPxyz"));
  EXPECT_NE(EncipherToHex(plain, "ABCDEFGHIJKLMNOP"), EncipherToHex(plain, "ABCDEFGHIJKLMNOQ"));
  // A short key is padded with zero bytes.
  EXPECT_EQ(EncipherToHex(plain, "short"), EncipherToHex(plain, std::string("short\0\0\0", 8)));
  // A wrong key deciphers to other bytes without failing.
  std::string hex = EncipherToHex(plain, "right");
  EXPECT_NE(DecipherFromHex(hex, "wrong"), plain);
  EXPECT_EQ(DecipherFromHex(hex, "wrong").size(), plain.size());
}

TEST(CipherTest, CodeStringActionsAndFormats) {
  TCipher_Xtea cipher(kKey);
  EXPECT_EQ(cipher.CodeString("Zimbrok!", TCipher::kEncipher, 16), "34D0A1E063254AE9");
  EXPECT_EQ(cipher.CodeString("34D0A1E063254AE9", TCipher::kDecipher, 16), "Zimbrok!");
  // The plain format gives the raw bytes.
  std::string raw = cipher.CodeString("Zimbrok!", 0, 1);
  EXPECT_EQ(Hex(raw), "34D0A1E063254AE9");
  EXPECT_EQ(cipher.CodeString(raw, 1, 1), "Zimbrok!");
  // Unknown actions and formats give nothing.
  EXPECT_EQ(cipher.CodeString("Zimbrok!", 2, 16), "");
  EXPECT_EQ(cipher.CodeString("Zimbrok!", -1, 1), "");
  EXPECT_EQ(cipher.CodeString("Zimbrok!", 0, 2), "");
  EXPECT_EQ(cipher.CodeString("Zimbrok!", 0, 0), "");
  EXPECT_EQ(cipher.CodeString("", 0, 16), "");
}

TEST(HexFormatTest, Decoding) {
  struct Case {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"", ""},
      {"00FF7f", std::string("\x00\xFF\x7F", 3)},
      {"abcdef", "\xAB\xCD\xEF"},
      {"ABCDEF", "\xAB\xCD\xEF"},
      {"4", ""},                   // a last unpaired digit is dropped
      {"41424", "AB"},             // ... also after whole bytes
      {"41 42\r\n43-44", "ABCD"},  // anything else is skipped
      {"4G1", "A"},                // G is no digit
      {"4142$4344", "CD"},         // the first "$" discards what came before
      {"4$142", "\x14"},           // ... including a half-read pair
      {"41$42$43", "BC"},          // a later "$" is skipped
      {"$41", "A"},                // Pascal-style prefix
      {"0X", "\x10"},              // "X" is 16: bit 4 of a low nibble
      {"2x", "\x30"},              // ... merged with the high nibble
      {"X5", "\x05"},              // a high "X" adds nothing
      {"XX", "\x10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Unhex(c.text), c.bytes);
  }
  // Lower-case cipher text deciphers the same.
  EXPECT_EQ(DecipherFromHex("34d0a1e063254ae9", kKey), "Zimbrok!");
  EXPECT_EQ(DecipherFromHex("34D0A1E0\n63254AE9\n", kKey), "Zimbrok!");
}

TEST(HexFormatTest, EncodingAndValidity) {
  EXPECT_EQ(Hex(std::string("\x00\x01\xAB\xFF", 4)), "0001ABFF");
  EXPECT_EQ(Hex(""), "");
  const TStringFormat_HEX& hex = TStringFormat_HEX::Hex();
  EXPECT_STREQ(hex.DigitTable(), "0123456789ABCDEFX$");
  EXPECT_TRUE(hex.IsValidText("$0123456789ABCDEFX", true));
  EXPECT_FALSE(hex.IsValidText("01 23", true));
  EXPECT_FALSE(hex.IsValidText("ab", true));
  EXPECT_TRUE(hex.IsValidText("not hex at all", false));
  EXPECT_TRUE(TStringFormat::Plain().IsValidText("anything", true));
  EXPECT_EQ(TStringFormat::Plain().TextToBytes("x\001"), "x\001");
  EXPECT_EQ(TStringFormat::ByNumber(1), &TStringFormat::Plain());
  EXPECT_EQ(TStringFormat::ByNumber(16), &hex);
  EXPECT_EQ(TStringFormat::ByNumber(8), nullptr);
}

}  // namespace
}  // namespace zk
