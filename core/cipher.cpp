/*
 * Enciphers and deciphers byte strings with an XTEA-style block cipher keyed by up to 16 bytes,
 * and converts between bytes and text through a string format. TStringFormat passes bytes through
 * unchanged, and TStringFormat_HEX turns each byte into two hex digits and parses them back.
 * CodeString ties them together: enciphering runs the cipher and then formats the result as text,
 * while deciphering parses the text and then runs the cipher. Whole 8-byte blocks are transformed
 * independently, and a shorter tail is mixed by exclusive or with the last ciphertext block.
 */
#include "core/cipher.h"

#include <cstring>
#include <utility>

namespace zk {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr uint32_t kDecipherStartSum = 0xC6EF3720u;  // 32 * kDelta, modulo 2^32
constexpr int kCycles = 32;

// Words are little-endian on every processor.
uint32_t LoadLE(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void StoreLE(uint32_t v, unsigned char* p) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 'x' and 'X' count as a digit worth 16; TextToBytes shows where it lands in a byte.
  if (c == 'x' || c == 'X') return 16;
  return -1;
}

}  // namespace

// ---- TStringFormat

std::string TStringFormat::TextToBytes(const std::string& text) const {
  return text;
}
std::string TStringFormat::BytesToText(const std::string& bytes) const {
  return bytes;
}
bool TStringFormat::IsValidText(const std::string&, bool) const {
  return true;
}

const TStringFormat& TStringFormat::Plain() {
  static const TStringFormat instance;
  return instance;
}

// Returns pointers to function-local statics that live for the whole program; an unknown number
// gives nullptr, which CodeString turns into an empty result.
const TStringFormat* TStringFormat::ByNumber(int format) {
  switch (format) {
    case TStringFormat::kFormatNumber:
      return &Plain();
    case TStringFormat_HEX::kFormatNumber:
      return &TStringFormat_HEX::Hex();
    default:
      return nullptr;
  }
}

// ---- TStringFormat_HEX

const char* TStringFormat_HEX::DigitTable() const {
  // Characters strict validation accepts: upper-case hex digits, 'X' and '$'; lower-case digits
  // fail there even though TextToBytes reads them.
  return "0123456789ABCDEFX$";
}

std::string TStringFormat_HEX::BytesToText(const std::string& bytes) const {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // High nibble first: byte 0x4A becomes "4A".
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::string TStringFormat_HEX::TextToBytes(const std::string& text) const {
  std::string bytes;
  bytes.reserve(text.size() / 2);
  int high = -1;  // the first digit of a pair, waiting for its second
  bool seen_dollar = false;
  for (char c : text) {
    // Only the first '$' acts: everything parsed before it, including a half pair, is discarded;
    // later ones are ignored.
    if (c == '$') {
      if (!seen_dollar) {
        seen_dollar = true;
        bytes.clear();
        high = -1;
      }
      continue;
    }
    int d = HexDigitValue(c);
    // Any other character is skipped, so spaces and separators may appear anywhere.
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      // A high "X" (16 << 4) falls outside the byte; a low "X" sets bit 4.
      bytes += static_cast<char>(((high << 4) | d) & 0xFF);
      high = -1;
    }
  }
  // A digit left without its partner at the end is dropped: "$4A1" yields one byte, 0x4A.
  return bytes;
}

bool TStringFormat_HEX::IsValidText(const std::string& text, bool strict) const {
  // Without Strict every text is accepted.
  if (!strict) return true;
  const char* table = DigitTable();
  for (char c : text)
    if (c == '\0' || std::strchr(table, c) == nullptr) return false;
  return true;
}

const TStringFormat_HEX& TStringFormat_HEX::Hex() {
  static const TStringFormat_HEX instance;
  return instance;
}

// ---- TCipher_Xtea

TCipher_Xtea::TCipher_Xtea(std::string key) : key_(std::move(key)) {
  unsigned char padded[16] = {};
  // Keys shorter than 16 bytes are padded with zeros; longer ones are cut to 16.
  std::memcpy(padded, key_.data(), key_.size() < 16 ? key_.size() : 16);
  for (int i = 0; i < 4; ++i) k_[i] = LoadLE(padded + 4 * i);
}

// The round differs from the published XTEA: the sum is combined with the other half by
// exclusive or, and the three terms are added.
void TCipher_Xtea::EncipherBlock(uint32_t& v0, uint32_t& v1) const {
  uint32_t sum = 0;
  for (int i = 0; i < kCycles; ++i) {
    v0 += ((v1 << 4) ^ (v1 >> 5)) + (v1 ^ sum) + k_[sum & 3];
    sum += kDelta;
    v1 += ((v0 << 4) ^ (v0 >> 5)) + (v0 ^ sum) + k_[(sum >> 11) & 3];
  }
}

void TCipher_Xtea::DecipherBlock(uint32_t& v0, uint32_t& v1) const {
  // Deciphering runs the rounds in reverse, starting from the sum enciphering ends with.
  uint32_t sum = kDecipherStartSum;
  for (int i = 0; i < kCycles; ++i) {
    v1 -= ((v0 << 4) ^ (v0 >> 5)) + (v0 ^ sum) + k_[(sum >> 11) & 3];
    sum -= kDelta;
    v0 -= ((v1 << 4) ^ (v1 >> 5)) + (v1 ^ sum) + k_[sum & 3];
  }
}

std::string TCipher_Xtea::Transform(const std::string& in, bool encipher) const {
  std::string out(in.size(), '\0');
  const auto* src = reinterpret_cast<const unsigned char*>(in.data());
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  // Whole is the size rounded down to 8: for 11 bytes, 8 are block-ciphered and 3 form the tail.
  const size_t whole = in.size() / 8 * 8;

  // The tail is mixed with the last cipher block; without a whole block, with a block made
  // from the key.
  uint32_t prev0 = k_[0] ^ k_[2] ^ kDelta;
  uint32_t prev1 = k_[1] ^ k_[3] ^ kDelta;
  for (size_t pos = 0; pos < whole; pos += 8) {
    uint32_t v0 = LoadLE(src + pos);
    uint32_t v1 = LoadLE(src + pos + 4);
    if (encipher) {
      EncipherBlock(v0, v1);
      prev0 = v0;
      prev1 = v1;
    } else {
      // When deciphering, the input block is the ciphertext, so it is saved before DecipherBlock;
      // both directions thus mix the tail with the same ciphertext block.
      prev0 = v0;
      prev1 = v1;
      DecipherBlock(v0, v1);
    }
    StoreLE(v0, dst + pos);
    StoreLE(v1, dst + pos + 4);
  }

  const size_t rest = in.size() - whole;
  if (rest > 0) {
    unsigned char block[8] = {};
    // The tail is zero-padded to a block so only its own bytes change: a 3-byte tail is XORed with
    // the low three bytes of Prev0, and a 5-byte tail also uses the low byte of Prev1. Because XOR
    // undoes itself, the same step serves both directions.
    std::memcpy(block, src + whole, rest);
    StoreLE(LoadLE(block) ^ prev0, block);
    StoreLE(LoadLE(block + 4) ^ prev1, block + 4);
    std::memcpy(dst + whole, block, rest);
  }
  return out;
}

std::string TCipher_Xtea::EncipherBytes(const std::string& bytes) const {
  return Transform(bytes, true);
}

std::string TCipher_Xtea::DecipherBytes(const std::string& bytes) const {
  return Transform(bytes, false);
}

std::string TCipher_Xtea::CodeString(const std::string& text, int action, int format) {
  const TStringFormat* fmt = TStringFormat::ByNumber(format);
  // An unknown format or action yields an empty string instead of throwing.
  if (!fmt) return {};
  switch (action) {
    case kEncipher:
      // Enciphering formats after the cipher and deciphering parses before it, so the two calls
      // invert each other for the same key and format.
      return fmt->BytesToText(EncipherBytes(text));
    case kDecipher:
      return DecipherBytes(fmt->TextToBytes(text));
    default:
      return {};
  }
}

std::string EncipherToHex(const std::string& bytes, const std::string& key) {
  // A fresh cipher is built for each call, keyed by Key, with hex text as the format.
  return TCipher_Xtea(key).CodeString(bytes, TCipher::kEncipher, TStringFormat_HEX::kFormatNumber);
}

std::string DecipherFromHex(const std::string& text, const std::string& key) {
  return TCipher_Xtea(key).CodeString(text, TCipher::kDecipher, TStringFormat_HEX::kFormatNumber);
}

}  // namespace zk
