#pragma once

#include <cstdint>
#include <string>

namespace zk {

// Text formats of enciphered data. The formats are used through their single instances
// (TStringFormat::Plain(), TStringFormat_HEX::Hex()); callers never create their own.
class TStringFormat {
 public:
  static constexpr int kFormatNumber = 1;

  virtual ~TStringFormat() = default;

  // The bytes a text stands for.
  virtual std::string TextToBytes(const std::string& text) const;
  // The text that stands for some bytes.
  virtual std::string BytesToText(const std::string& bytes) const;
  // Whether a text is well formed in this format; the plain format accepts every text.
  virtual bool IsValidText(const std::string& text, bool strict) const;

  static const TStringFormat& Plain();
  // The format of a format number (1 plain, 16 hexadecimal), or null for any other number.
  static const TStringFormat* ByNumber(int format);
};

// Each byte as two hexadecimal digits, high nibble first.
class TStringFormat_HEX : public TStringFormat {
 public:
  static constexpr int kFormatNumber = 16;

  // Upper-case digits, no separators.
  std::string BytesToText(const std::string& bytes) const override;
  // Letters count in either case. The first "$" throws away what was decoded before it (later
  // ones are skipped); "X" is a digit of value 16; any other character is skipped; a last
  // unpaired digit is dropped.
  std::string TextToBytes(const std::string& text) const override;
  // Strictly: true only when every character is one of DigitTable(). Otherwise always true.
  bool IsValidText(const std::string& text, bool strict) const override;
  // "0123456789ABCDEF" followed by "X" and "$".
  virtual const char* DigitTable() const;

  static const TStringFormat_HEX& Hex();
};

// A string cipher: one call enciphers or deciphers a whole text.
class TCipher {
 public:
  static constexpr int kEncipher = 0;
  static constexpr int kDecipher = 1;

  virtual ~TCipher() = default;

  // Action kEncipher: ciphers the bytes of Text, then writes them in Format. Action kDecipher:
  // reads Text in Format, then deciphers. An unknown action or format gives "".
  virtual std::string CodeString(const std::string& text, int action, int format) = 0;
};

// A variant of the XTEA block cipher, 64-bit blocks without chaining; a tail shorter than a
// block is mixed with the previous cipher block (or a block derived from the key). The output
// has the input's length. Only the first 16 bytes of the key count; a shorter key is padded with
// zero bytes. This hides the data files' text; it does not protect it.
class TCipher_Xtea : public TCipher {
 public:
  explicit TCipher_Xtea(std::string key);

  std::string CodeString(const std::string& text, int action, int format) override;

  // The raw transforms on bytes.
  std::string EncipherBytes(const std::string& bytes) const;
  std::string DecipherBytes(const std::string& bytes) const;

 private:
  void EncipherBlock(uint32_t& v0, uint32_t& v1) const;
  void DecipherBlock(uint32_t& v0, uint32_t& v1) const;
  std::string Transform(const std::string& in, bool encipher) const;

  std::string key_;
  uint32_t k_[4];
};

// The bytes enciphered under Key, as upper-case hexadecimal text: the form of enciphered files.
std::string EncipherToHex(const std::string& bytes, const std::string& key);
// The reverse of EncipherToHex: hexadecimal text (read by the hexadecimal format's rules),
// deciphered under Key.
std::string DecipherFromHex(const std::string& text, const std::string& key);

}  // namespace zk
