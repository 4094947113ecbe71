#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/variant.h"

namespace zk {

// The binary form of a document: the 14-byte signature "< binary-xml >", a 32-bit options word
// (bit 0: names and the texts of CDATA sections, comments and processing instructions in the
// 16-bit form), the name table, then the document's content. Numbers are little-endian.
// Every error throws Exception with the format's message; a count that does not fit in the
// bytes that remain is "Data reading error".

extern const char kBinaryXmlSignature[];  // "< binary-xml >"
constexpr size_t kBinaryXmlSignatureSize = 14;
constexpr uint32_t kBinaryXmlWideTexts = 1;

// Type codes of typed values.
enum TBinValueType : int32_t {
  kBinEmpty = 0,
  kBinNull = 1,
  kBinInt16 = 2,
  kBinInt32 = 3,
  kBinSingle = 4,
  kBinDouble = 5,
  kBinCurrency = 6,
  kBinDate = 7,
  kBinWideText = 8,
  kBinBool = 11,
  kBinByte = 17,
  kBinByteText = 256,
  kBinByteArray = 8209,
};

// A typed value read from a binary document. Currency is given as a Double (the value over
// 10000), 8-bit text as UTF-8 text, an array of bytes as the String of its bytes.
struct TBinXmlValue {
  int32_t type = kBinEmpty;
  Variant value;

  // The text that stands for the value in markup (Base64 for an array of bytes).
  std::string Text() const;
};

class TBinXmlReader {
 public:
  TBinXmlReader(const TBinXmlReader&) = delete;
  TBinXmlReader& operator=(const TBinXmlReader&) = delete;
  virtual ~TBinXmlReader() = default;

  // Exactly Count bytes; throws "Data reading error" when fewer remain.
  virtual void ReadBytes(void* destination, size_t count) = 0;
  // Bytes not read yet.
  virtual int64_t Remaining() const = 0;

  uint32_t Options() const noexcept { return options_; }

  // One byte below 0x80; 0xFF and a 32-bit word; else two bytes, the first without its top bit.
  int32_t ReadCompactInt();
  // A compact count that must be at least 0 and at most the bytes that remain divided by
  // UnitSize; "Data reading error" otherwise.
  int32_t ReadCount(int64_t unit_size = 1);
  // The 8-bit form: length, then the bytes.
  std::string ReadByteText();
  // The 16-bit form: length in units, then two bytes per unit.
  std::u16string ReadUnicodeText();
  // The form the options choose, as document text (UTF-8).
  std::string ReadNodeText();
  TBinXmlValue ReadTypedValue();
  uint32_t ReadWord32();

 protected:
  TBinXmlReader() = default;
  uint32_t options_ = 0;
};

// Reads from a stream through a 65536-byte buffer, starting after the signature, which the
// caller has read and checked; the constructor reads the options word.
class TStmXmlReader : public TBinXmlReader {
 public:
  explicit TStmXmlReader(TStream& stream);
  void ReadBytes(void* destination, size_t count) override;
  int64_t Remaining() const override { return remaining_ + static_cast<int64_t>(end_ - pos_); }

 private:
  TStream& stream_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  int64_t remaining_ = 0;  // in the stream, after the buffer
};

// Reads from bytes; the constructor skips the signature without checking it and reads the
// options word.
class TStrXmlReader : public TBinXmlReader {
 public:
  explicit TStrXmlReader(std::string_view data);
  void ReadBytes(void* destination, size_t count) override;
  int64_t Remaining() const override { return static_cast<int64_t>(data_.size() - pos_); }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

class TBinXmlWriter {
 public:
  TBinXmlWriter(const TBinXmlWriter&) = delete;
  TBinXmlWriter& operator=(const TBinXmlWriter&) = delete;
  virtual ~TBinXmlWriter() = default;

  virtual void WriteBytes(const void* source, size_t count) = 0;

  uint32_t Options() const noexcept { return options_; }

  void WriteCompactInt(int32_t value);
  void WriteByteText(std::string_view bytes);
  void WriteUnicodeText(std::u16string_view text);
  // Document text (UTF-8) in the form the options choose; in the 8-bit form a character above
  // U+00FF is written as "?".
  void WriteNodeText(std::string_view text);
  // Empty, Null, Byte, Int16, Int32, Double, Bool, String (as 8-bit text), WString and Date;
  // any other kind throws "Value writing error: incorrect type".
  void WriteTypedValue(const Variant& value);
  void WriteWord32(uint32_t value);

 protected:
  explicit TBinXmlWriter(uint32_t options) : options_(options) {}
  // Writes the signature and the options word.
  void WriteHeader();
  uint32_t options_;
};

// Writes to a stream through a 65536-byte buffer; Flush empties it into the stream (the
// destructor flushes too, ignoring failures).
class TStmXmlWriter : public TBinXmlWriter {
 public:
  TStmXmlWriter(TStream& stream, uint32_t options);
  ~TStmXmlWriter() override;
  void WriteBytes(const void* source, size_t count) override;
  // Throws "Data writing error" when the stream stores fewer bytes.
  void Flush();

 private:
  TStream& stream_;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

// Appends to a byte string through a 65536-byte buffer; Flush appends what the buffer holds.
class TStrXmlWriter : public TBinXmlWriter {
 public:
  explicit TStrXmlWriter(uint32_t options = 0);
  void WriteBytes(const void* source, size_t count) override;
  void Flush();
  // The bytes written so far (after Flush).
  const std::string& Data() const noexcept { return data_; }

 private:
  std::string data_;
  std::vector<char> buffer_;
  size_t used_ = 0;
};

// Reads the name table and the document's content into Doc (appended to what it holds).
void ReadBinaryXmlDocument(TBinXmlReader& reader, pugi::xml_document& doc);
// Writes the name table and the document's content.
void WriteBinaryXmlDocument(TBinXmlWriter& writer, const pugi::xml_document& doc);

// Writes the document in binary form with Options.
void SaveXmlDocumentToStream(const pugi::xml_document& doc, TStream& stream, uint32_t options = 0);
// The document in binary form with options 0.
std::string SaveXmlDocumentToBinaryText(const pugi::xml_document& doc);

}  // namespace zk
