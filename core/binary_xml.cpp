/*
 * Converts a pugixml document to and from a compact binary form. Low-level readers pull bytes from
 * a stream or a byte string, and writers push them through a buffer into a stream or a string;
 * both sides build compact integers, texts and typed values on top of those byte calls. The
 * document writer numbers every element, instruction and attribute name, writes that name table
 * with a hash index, then writes each node as a record in pre-order with child counts. The
 * document reader rebuilds the tree in the same order, using a stack of pending child counts
 * instead of recursion, and sends nodes that cannot sit where they appear into a scratch element
 * that is dropped.
 */
#include "core/binary_xml.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "core/exception.h"
#include "core/xml_text.h"

namespace zk {

// Written by WriteHeader; neither reader here compares input against it, and TStrXmlReader only
// skips its length.
const char kBinaryXmlSignature[] = "< binary-xml >";

namespace {

// Size of each reader's and writer's staging buffer; a single write larger than this bypasses the
// buffer.
constexpr size_t kBufferSize = 65536;
// Written as the name table's bucket count; each name goes to bucket NameHash modulo this value.
constexpr uint32_t kBucketCount = 4096;

// One message for every short, out-of-range or malformed read, so callers cannot tell these cases
// apart.
[[noreturn]] void DataReadingError() {
  throw Exception("Data reading error");
}

// The names every table begins with, numbers 0 to 4.
const char* const kFixedNames[] = {"#text", "#cdata-section", "#comment", "#document", "xml"};

// Multiply-by-33 hash over UTF-16 units with 32-bit wraparound; for "ab" it gives 97 * 33 + 98 =
// 3299, which is bucket 3299.
uint32_t NameHash(std::u16string_view name) {
  uint32_t h = 0;
  for (char16_t c : name) h = h * 33 + c;
  return h;
}

// Values are assembled from little-endian bytes, so the result does not depend on the host's byte
// order; Le64 puts the first four bytes in the low half.
uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Le64(const unsigned char* p) {
  return static_cast<uint64_t>(Le32(p)) | (static_cast<uint64_t>(Le32(p + 4)) << 32);
}
// Stores the low Bytes bytes of V, least significant first: PutLe(p, 0x1234, 2) gives 0x34 then
// 0x12.
void PutLe(unsigned char* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

// --- Values ---

std::string TBinXmlValue::Text() const {
  // Byte arrays become Base64 text; a value that holds no string here encodes as the empty byte
  // string.
  if (type == kBinByteArray) {
    const std::string* bytes = value.AsString();
    return Base64Encode(bytes ? *bytes : std::string());
  }
  return ValueText(value);
}

// --- Reading ---

int32_t TBinXmlReader::ReadCompactInt() {
  unsigned char b[4];
  ReadBytes(b, 1);
  // Values 0 to 127 take one byte.
  if (b[0] < 0x80) return b[0];
  // 0xFF marks a full 32-bit word, the only form that can yield a negative value.
  if (b[0] == 0xFF) {
    ReadBytes(b, 4);
    return static_cast<int32_t>(Le32(b));
  }
  // Two-byte form: the first byte's low seven bits are the high byte, so 0x81 0x2C gives (1 << 8)
  // | 0x2C = 300.
  unsigned char high = b[0] & 0x7F;
  ReadBytes(b, 1);
  return (high << 8) | b[0];
}

int32_t TBinXmlReader::ReadCount(int64_t unit_size) {
  int32_t n = ReadCompactInt();
  // Rejects the count before anything is allocated for it: with 10 bytes left and UnitSize 2, a
  // count of 6 needs 12 and fails. UnitSize is the fewest bytes one item can take, so a count that
  // passes can still run out later.
  if (n < 0 || static_cast<int64_t>(n) * unit_size > Remaining()) DataReadingError();
  return n;
}

uint32_t TBinXmlReader::ReadWord32() {
  unsigned char b[4];
  ReadBytes(b, 4);
  return Le32(b);
}

std::string TBinXmlReader::ReadByteText() {
  // The length check happens before the string is sized, so a corrupt length cannot force a huge
  // allocation.
  int32_t n = ReadCount(1);
  std::string s(static_cast<size_t>(n), '\0');
  if (n > 0) ReadBytes(s.data(), s.size());
  return s;
}

std::u16string TBinXmlReader::ReadUnicodeText() {
  // Each unit takes two bytes, hence ReadCount(2); the raw bytes are then paired little-endian so
  // the result does not depend on host byte order.
  int32_t n = ReadCount(2);
  std::string raw(static_cast<size_t>(n) * 2, '\0');
  if (n > 0) ReadBytes(raw.data(), raw.size());
  std::u16string s(static_cast<size_t>(n), u'\0');
  for (int32_t i = 0; i < n; ++i)
    s[i] = static_cast<char16_t>(Le16(reinterpret_cast<const unsigned char*>(raw.data()) + 2 * i));
  return s;
}

std::string TBinXmlReader::ReadNodeText() {
  // The kBinaryXmlWideTexts bit picks the 16-bit form; the 8-bit form goes through
  // AnsiToWideString before both become UTF-8.
  if (options_ & kBinaryXmlWideTexts) return Utf8EncodeText(ReadUnicodeText());
  return Utf8EncodeText(AnsiToWideString(ReadByteText()));
}

TBinXmlValue TBinXmlReader::ReadTypedValue() {
  TBinXmlValue v;
  // The type code is itself a compact integer, since codes such as 256 and 8209 need the two-byte
  // form.
  v.type = ReadCompactInt();
  unsigned char b[8];
  switch (v.type) {
    // The empty type carries no payload and leaves Value as it was default-constructed.
    case kBinEmpty:
      break;
    case kBinNull:
      v.value = Variant::Null();
      break;
    case kBinInt16:
      ReadBytes(b, 2);
      v.value = Variant(static_cast<int16_t>(Le16(b)));
      break;
    case kBinInt32:
      ReadBytes(b, 4);
      v.value = Variant(static_cast<int32_t>(Le32(b)));
      break;
    case kBinSingle: {
      ReadBytes(b, 4);
      uint32_t bits = Le32(b);
      float f;
      std::memcpy(&f, &bits, 4);
      // Single is widened to double, so the Variant never holds a float here.
      v.value = Variant(static_cast<double>(f));
      break;
    }
    case kBinDouble:
    case kBinDate: {
      ReadBytes(b, 8);
      uint64_t bits = Le64(b);
      double d;
      std::memcpy(&d, &bits, 8);
      // Date shares Double's 8-byte layout; only the type code tells them apart.
      v.value = v.type == kBinDate ? Variant(Variant::DateValue{d}) : Variant(d);
      break;
    }
    case kBinCurrency:
      ReadBytes(b, 8);
      // Currency is a signed 64-bit count of ten-thousandths: a stored 12345 reads as 1.2345.
      v.value = Variant(static_cast<double>(static_cast<int64_t>(Le64(b))) / 10000.0);
      break;
    case kBinWideText:
      v.value = Variant(ReadUnicodeText());
      break;
    case kBinBool:
      ReadBytes(b, 2);
      // Any nonzero 16-bit word reads as true; WriteTypedValue writes 0xFFFF.
      v.value = Variant(Le16(b) != 0);
      break;
    case kBinByte:
      ReadBytes(b, 1);
      v.value = Variant(static_cast<uint8_t>(b[0]));
      break;
    case kBinByteText:
      // 8-bit text is converted to UTF-8 at once, unlike byte arrays below, which keep their raw
      // bytes for Base64 in Text.
      v.value = Variant(Utf8EncodeText(AnsiToWideString(ReadByteText())));
      break;
    case kBinByteArray:
      v.value = Variant(ReadByteText());
      break;
    default:
      throw Exception("Value reading error: incorrect type");
  }
  return v;
}

TStmXmlReader::TStmXmlReader(TStream& stream) : stream_(stream), buffer_(kBufferSize) {
  int64_t size = stream.Size();
  int64_t pos = stream.Position();
  // Only bytes after the current position count; a negative position or one at or past the size
  // leaves zero, so the first read fails.
  remaining_ = pos >= 0 && size > pos ? size - pos : 0;
  // Reading the options word here makes Options valid right after construction, and a stream with
  // fewer than four bytes left throws from the constructor.
  options_ = ReadWord32();
}

void TStmXmlReader::ReadBytes(void* destination, size_t count) {
  // The whole request is checked up front, counting bytes still buffered, so a short input fails
  // before any byte is copied.
  if (static_cast<int64_t>(count) > Remaining()) DataReadingError();
  char* out = static_cast<char*>(destination);
  while (count > 0) {
    // The buffer is refilled only once drained, and the stream is never asked for more than
    // remaining_, so reading stops at the size measured in the constructor.
    if (pos_ == end_) {
      size_t want = static_cast<size_t>(std::min<int64_t>(remaining_, kBufferSize));
      size_t got = stream_.Read(buffer_.data(), want);
      // A stream that delivers nothing while remaining_ says more exists is treated as a read
      // error instead of looping forever.
      if (got == 0) DataReadingError();
      remaining_ -= static_cast<int64_t>(got);
      pos_ = 0;
      end_ = got;
    }
    size_t n = std::min(count, end_ - pos_);
    std::memcpy(out, buffer_.data() + pos_, n);
    pos_ += n;
    out += n;
    count -= n;
  }
}

TStrXmlReader::TStrXmlReader(std::string_view data) : data_(data) {
  // Clamped so data shorter than the signature leaves pos_ at the end instead of past it; with 10
  // bytes pos_ becomes 10 and ReadWord32 then throws.
  pos_ = std::min(data_.size(), kBinaryXmlSignatureSize);
  options_ = ReadWord32();
}

void TStrXmlReader::ReadBytes(void* destination, size_t count) {
  // Comparing against the bytes left, rather than computing pos_ + count, cannot overflow.
  if (count > data_.size() - pos_) DataReadingError();
  if (count > 0) std::memcpy(destination, data_.data() + pos_, count);
  pos_ += count;
}

// --- Writing ---

void TBinXmlWriter::WriteHeader() {
  // The header is 18 bytes: 14 of signature, then the 4-byte options word.
  WriteBytes(kBinaryXmlSignature, kBinaryXmlSignatureSize);
  WriteWord32(options_);
}

void TBinXmlWriter::WriteWord32(uint32_t value) {
  unsigned char b[4];
  PutLe(b, value, 4);
  WriteBytes(b, 4);
}

void TBinXmlWriter::WriteCompactInt(int32_t value) {
  unsigned char b[5];
  if (value >= 0 && value <= 127) {
    b[0] = static_cast<unsigned char>(value);
    WriteBytes(b, 1);
  } else if (value >= 128 && value <= 0x7EFF) {
    b[0] = static_cast<unsigned char>(0x80 | (value >> 8));
    b[1] = static_cast<unsigned char>(value & 0xFF);
    WriteBytes(b, 2);
  } else {
    // Negative values and anything above 0x7EFF take five bytes.
    b[0] = 0xFF;
    PutLe(b + 1, static_cast<uint32_t>(value), 4);
    WriteBytes(b, 5);
  }
}

void TBinXmlWriter::WriteByteText(std::string_view bytes) {
  WriteCompactInt(static_cast<int32_t>(bytes.size()));
  WriteBytes(bytes.data(), bytes.size());
}

void TBinXmlWriter::WriteUnicodeText(std::u16string_view text) {
  // The length counts UTF-16 units, not bytes; each unit is stored low byte first, as
  // ReadUnicodeText expects.
  WriteCompactInt(static_cast<int32_t>(text.size()));
  std::string raw(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i)
    PutLe(reinterpret_cast<unsigned char*>(raw.data()) + 2 * i, text[i], 2);
  WriteBytes(raw.data(), raw.size());
}

void TBinXmlWriter::WriteNodeText(std::string_view text) {
  // Both forms start from the UTF-16 text, so the option only chooses the final encoding.
  std::u16string wide = DocumentTextToWide(text);
  if (options_ & kBinaryXmlWideTexts)
    WriteUnicodeText(wide);
  else
    WriteByteText(WideStringToAnsi(wide));
}

// Each case writes the compact type code, then the payload ReadTypedValue expects for it; Single,
// Currency and byte arrays are never written, since no Variant kind here maps to them.
void TBinXmlWriter::WriteTypedValue(const Variant& value) {
  unsigned char b[8];
  switch (value.Type()) {
    case VarType::Empty:
      WriteCompactInt(kBinEmpty);
      break;
    case VarType::Null:
      WriteCompactInt(kBinNull);
      break;
    case VarType::Int16:
      WriteCompactInt(kBinInt16);
      PutLe(b, static_cast<uint16_t>(value.ToInt()), 2);
      WriteBytes(b, 2);
      break;
    case VarType::Int32:
      WriteCompactInt(kBinInt32);
      PutLe(b, static_cast<uint32_t>(value.ToInt()), 4);
      WriteBytes(b, 4);
      break;
    case VarType::Double:
    case VarType::Date: {
      // Both kinds store the double's bits, so only the code marks a date.
      WriteCompactInt(value.Type() == VarType::Date ? kBinDate : kBinDouble);
      double d = value.ToDouble();
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      PutLe(b, bits, 8);
      WriteBytes(b, 8);
      break;
    }
    case VarType::WString:
      WriteCompactInt(kBinWideText);
      WriteUnicodeText(value.ToWString());
      break;
    case VarType::Bool:
      WriteCompactInt(kBinBool);
      // True is written as 0xFFFF; the reader accepts any nonzero word.
      PutLe(b, value.ToBool() ? 0xFFFF : 0, 2);
      WriteBytes(b, 2);
      break;
    case VarType::Byte:
      WriteCompactInt(kBinByte);
      b[0] = static_cast<unsigned char>(value.ToInt());
      WriteBytes(b, 1);
      break;
    case VarType::String:
      WriteCompactInt(kBinByteText);
      // String values are treated as UTF-8 document text and narrowed to 8-bit, the reverse of the
      // kBinByteText read.
      WriteByteText(WideStringToAnsi(DocumentTextToWide(*value.AsString())));
      break;
    default:
      throw Exception("Value writing error: incorrect type");
  }
}

TStmXmlWriter::TStmXmlWriter(TStream& stream, uint32_t options)
    : TBinXmlWriter(options), stream_(stream), buffer_(kBufferSize) {
  // The header is written here, not in TBinXmlWriter's constructor, because WriteBytes is virtual
  // and the derived override cannot be reached while the base is being built.
  WriteHeader();
}

TStmXmlWriter::~TStmXmlWriter() {
  try {
    Flush();
  } catch (const Exception&) {
    // A failure here has nobody to tell; Flush before destruction to see it.
  }
}

void TStmXmlWriter::WriteBytes(const void* source, size_t count) {
  // When the bytes do not fit, the buffer is flushed first so output stays in order: with 65000
  // used and 1000 more, 65000 go to the stream and the 1000 start a fresh buffer. A request larger
  // than the whole buffer, such as 70000, then goes straight to the stream.
  if (used_ + count > buffer_.size()) {
    Flush();
    if (count > buffer_.size()) {
      if (stream_.Write(source, count) != count) throw Exception("Data writing error");
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, source, count);
  used_ += count;
}

void TStmXmlWriter::Flush() {
  // used_ is cleared before the write, so after a failed write those buffered bytes are not
  // retried by a later Flush or by the destructor.
  size_t n = std::exchange(used_, 0);
  if (n > 0 && stream_.Write(buffer_.data(), n) != n) throw Exception("Data writing error");
}

TStrXmlWriter::TStrXmlWriter(uint32_t options) : TBinXmlWriter(options), buffer_(kBufferSize) {
  WriteHeader();
}

void TStrXmlWriter::WriteBytes(const void* source, size_t count) {
  // Same order rule as the stream writer: flush before a request that does not fit, and append
  // oversized requests directly.
  if (used_ + count > buffer_.size()) {
    Flush();
    if (count > buffer_.size()) {
      data_.append(static_cast<const char*>(source), count);
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, source, count);
  used_ += count;
}

void TStrXmlWriter::Flush() {
  // Data() includes the buffered bytes only after this runs.
  data_.append(buffer_.data(), used_);
  used_ = 0;
}

// --- Documents ---

namespace {

// Rebuilds a document from records written in pre-order: each node's child count is pushed as a
// frame, and records are read into that node until its count runs out.
class TBinDocumentReader {
 public:
  TBinDocumentReader(TBinXmlReader& reader, pugi::xml_document& doc) : r_(reader), doc_(doc) {}

  void Read() {
    ReadNameTable();
    // Attributes and children of nodes that cannot hold them (the document's attributes, a
    // processing instruction's children) are read into this scratch element and dropped.
    pugi::xml_node scratch = scratch_doc_.append_child("scratch");
    // The document's own content: its attributes go to the scratch element and its child count
    // becomes the first frame, aimed at doc_.
    ReadContent(scratch, doc_);
    // A document holding one element with two text children pushes {doc, 1}; reading the element
    // pushes {element, 2}; two records go to the element, its frame pops, then the document's
    // frame pops.
    while (!stack_.empty()) {
      Frame& top = stack_.back();
      if (top.children_left == 0) {
        stack_.pop_back();
        continue;
      }
      // Decrement before ReadRecord, which may push a frame and reallocate stack_, leaving Top
      // dangling; the parent is copied into the call before that happens.
      --top.children_left;
      ReadRecord(top.parent);
    }
  }

 private:
  // The node receiving records and how many it still expects.
  struct Frame {
    pugi::xml_node parent;
    int32_t children_left;
  };

  // Only the names are kept; the hash buckets that follow are range-checked and discarded, since
  // records refer to names by number.
  void ReadNameTable() {
    int32_t count = r_.ReadCount(1);
    names_.clear();
    names_.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) names_.push_back(r_.ReadNodeText());
    int32_t buckets = r_.ReadCompactInt();
    if (buckets < 0) DataReadingError();
    // Each used bucket takes at least two bytes, its index and entry count, hence ReadCount(2);
    // more used buckets than buckets is malformed.
    int32_t used = r_.ReadCount(2);
    if (used > buckets) DataReadingError();
    for (int32_t i = 0; i < used; ++i) {
      int32_t index = r_.ReadCompactInt();
      if (index < 0 || index >= buckets) DataReadingError();
      // Entries are 32-bit words, so each needs four bytes, and each must number an existing name.
      int32_t entries = r_.ReadCount(4);
      for (int32_t k = 0; k < entries; ++k)
        if (r_.ReadWord32() >= names_.size()) DataReadingError();
    }
  }

  const std::string& Name() {
    int32_t n = r_.ReadCompactInt();
    if (n < 0 || static_cast<size_t>(n) >= names_.size()) DataReadingError();
    return names_[static_cast<size_t>(n)];
  }

  static bool HoldsAttributes(const pugi::xml_node& n) {
    // In pugixml only elements and declarations accept attributes.
    return n.type() == pugi::node_element || n.type() == pugi::node_declaration;
  }

  // Reads a node's attributes and child count; its children follow as records.
  void ReadContent(pugi::xml_node attr_target, pugi::xml_node child_target) {
    int32_t attrs = r_.ReadCount(2);
    // Attributes of any other target go to the scratch element and are lost.
    if (!HoldsAttributes(attr_target)) attr_target = Scratch();
    for (int32_t i = 0; i < attrs; ++i) {
      const std::string& name = Name();
      std::string value = r_.ReadTypedValue().Text();
      // A repeated attribute name overwrites the earlier value, so the last one wins.
      pugi::xml_attribute a = attr_target.attribute(name.c_str());
      if (!a) a = attr_target.append_attribute(name.c_str());
      a.set_value(value.c_str());
    }
    int32_t children = r_.ReadCount(1);
    // Zero children pushes no frame, so Read never meets an empty one it did not create.
    if (children > 0) stack_.push_back(Frame{child_target, children});
  }

  pugi::xml_node Scratch() { return scratch_doc_.first_child(); }

  pugi::xml_node Append(pugi::xml_node parent, pugi::xml_node_type type) {
    // pugixml's append_child returns an empty node when the parent cannot hold that node type.
    pugi::xml_node n = parent.append_child(type);
    // Only a document holds declarations; elsewhere the node becomes an ordinary instruction.
    if (!n && type == pugi::node_declaration) n = parent.append_child(pugi::node_pi);
    // Anything still refused lands in the scratch element, which is never copied into Doc.
    if (!n) n = Scratch().append_child(type == pugi::node_declaration ? pugi::node_pi : type);
    return n;
  }

  // Record type bytes are 1 element, 3 text, 4 CDATA, 7 instruction and 8 comment, the same
  // numbers WriteRecord emits.
  void ReadRecord(pugi::xml_node parent) {
    unsigned char type;
    r_.ReadBytes(&type, 1);
    switch (type) {
      case 1: {
        pugi::xml_node e = Append(parent, pugi::node_element);
        e.set_name(Name().c_str());
        // An element's own typed value, if not empty, is kept as a nameless instruction child
        // placed before all of its children.
        std::string own = r_.ReadTypedValue().Text();
        if (!own.empty()) e.append_child(pugi::node_pi).set_value(own.c_str());
        ReadContent(e, e);
        break;
      }
      case 3:
        // Text nodes carry a typed value, while CDATA, comments and instruction data use plain
        // node text.
        Append(parent, pugi::node_pcdata).set_value(r_.ReadTypedValue().Text().c_str());
        break;
      case 4:
        Append(parent, pugi::node_cdata).set_value(r_.ReadNodeText().c_str());
        break;
      case 7: {
        const std::string& target = Name();
        // Target "xml" with empty data is how WriteRecord emits a declaration, so that pair
        // becomes a declaration again.
        std::string data = r_.ReadNodeText();
        // A target-less instruction would read as an element's own text: keep it out.
        pugi::xml_node pi = target.empty() ? Scratch().append_child(pugi::node_pi)
                            : target == "xml" && data.empty()
                                ? Append(parent, pugi::node_declaration)
                                : Append(parent, pugi::node_pi);
        if (!target.empty()) pi.set_name(target.c_str());
        pi.set_value(data.c_str());
        // A declaration receives its attributes; other instructions send them to scratch, and any
        // children always go to scratch.
        ReadContent(pi, Scratch());
        break;
      }
      case 8:
        Append(parent, pugi::node_comment).set_value(r_.ReadNodeText().c_str());
        break;
      default:
        throw Exception("Binary XML reading error: incorrect node type");
    }
  }

  TBinXmlReader& r_;
  pugi::xml_document& doc_;
  // Owns the scratch element; whatever lands there is dropped with the reader.
  pugi::xml_document scratch_doc_;
  // The index in this vector is the name number records use.
  std::vector<std::string> names_;
  std::vector<Frame> stack_;
};

// Writes the name table and then the node records in the order TBinDocumentReader expects.
class TBinDocumentWriter {
 public:
  TBinDocumentWriter(TBinXmlWriter& writer, const pugi::xml_document& doc)
      : w_(writer), doc_(doc) {}

  void Write() {
    // Fixed names go in first so they always take numbers 0 to 4, whatever the document holds.
    for (const char* name : kFixedNames) AddName(name);
    CollectNames();
    WriteNameTable();
    // The document's own content: no attributes, then its top-level nodes.
    w_.WriteCompactInt(0);
    WriteChildren(doc_);
  }

 private:
  void AddName(const std::string& name) {
    // emplace fails on a repeated name, so a name keeps the number of its first appearance: after
    // the five fixed names, root "a" gets 5, its attribute "id" 6, and a later "a" reuses 5.
    if (numbers_.emplace(name, static_cast<int32_t>(names_.size())).second) names_.push_back(name);
  }

  void CollectNames() {
    // Walks the same nodes WriteChildren later writes, so every name WriteName asks for is in
    // numbers_.
    for (pugi::xml_node n = FirstChildNode(doc_); n; n = Next(n)) {
      if (n.type() == pugi::node_element || n.type() == pugi::node_pi ||
          n.type() == pugi::node_declaration)
        AddName(n.name());
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        AddName(a.name());
    }
  }

  // Pre-order walk over visible nodes.
  pugi::xml_node Next(pugi::xml_node n) const {
    // Only elements are descended into, matching WriteRecord's return value.
    if (n.type() == pugi::node_element) {
      pugi::xml_node c = FirstChildNode(n);
      if (c) return c;
    }
    // Climbs until some ancestor below doc_ has a next sibling; reaching doc_ ends the walk.
    while (n && n != doc_) {
      pugi::xml_node s = NextChildNode(n);
      if (s) return s;
      n = n.parent();
    }
    return {};
  }

  void WriteNameTable() {
    w_.WriteCompactInt(static_cast<int32_t>(names_.size()));
    for (const std::string& name : names_) w_.WriteNodeText(name);
    // std::map keeps buckets in ascending index order, with each bucket's entries ascending by
    // name number; names are hashed as UTF-16.
    std::map<uint32_t, std::vector<uint32_t>> buckets;
    for (size_t i = 0; i < names_.size(); ++i)
      buckets[NameHash(DocumentTextToWide(names_[i])) % kBucketCount].push_back(
          static_cast<uint32_t>(i));
    // All 4096 buckets are declared, but only used ones are written, each as index, entry count,
    // then 32-bit name numbers.
    w_.WriteCompactInt(static_cast<int32_t>(kBucketCount));
    w_.WriteCompactInt(static_cast<int32_t>(buckets.size()));
    for (const auto& [index, entries] : buckets) {
      w_.WriteCompactInt(static_cast<int32_t>(index));
      w_.WriteCompactInt(static_cast<int32_t>(entries.size()));
      for (uint32_t e : entries) w_.WriteWord32(e);
    }
  }

  // at() throws std::out_of_range for a name CollectNames did not see.
  void WriteName(const char* name) { w_.WriteCompactInt(numbers_.at(name)); }

  // Texts are written as wide text; an empty one as the empty value.
  void WriteText(const std::string& text) {
    // An empty text costs one byte, type code 0, instead of a wide text of length zero.
    if (text.empty())
      w_.WriteTypedValue(Variant());
    else
      w_.WriteTypedValue(Variant(DocumentTextToWide(text)));
  }

  void WriteAttributes(const pugi::xml_node& n) {
    int32_t count = 0;
    // Counted first because the count precedes the attributes in the stream.
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) ++count;
    w_.WriteCompactInt(count);
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      WriteName(a.name());
      WriteText(a.value());
    }
  }

  static int32_t CountChildren(const pugi::xml_node& n) {
    int32_t count = 0;
    for (pugi::xml_node c = FirstChildNode(n); c; c = NextChildNode(c)) ++count;
    return count;
  }

  // Writes the child count and the records below Parent, without recursion.
  void WriteChildren(const pugi::xml_node& parent) {
    // The parent's child count goes before its records so the reader can push a frame for it.
    w_.WriteCompactInt(CountChildren(parent));
    pugi::xml_node n = FirstChildNode(parent);
    while (n) {
      bool descend = WriteRecord(n);
      // Descends only when the record was an element with children; an element with none wrote a
      // count of 0, so no frame is expected.
      pugi::xml_node c = descend ? FirstChildNode(n) : pugi::xml_node();
      if (c) {
        n = c;
        continue;
      }
      // Otherwise climbs to the nearest next sibling, stopping at Parent, which ends the walk.
      while (n != parent) {
        pugi::xml_node s = NextChildNode(n);
        if (s) {
          n = s;
          break;
        }
        n = n.parent();
      }
      if (n == parent) break;
    }
  }

  // Writes one record up to its child count; true when its children follow.
  bool WriteRecord(const pugi::xml_node& n) {
    unsigned char type;
    switch (n.type()) {
      case pugi::node_element:
        type = 1;
        w_.WriteBytes(&type, 1);
        WriteName(n.name());
        // An element with child nodes writes an empty own text; a leaf writes OwnText instead.
        WriteText(HasChildNodes(n) ? std::string() : OwnText(n));
        WriteAttributes(n);
        w_.WriteCompactInt(CountChildren(n));
        return true;
      case pugi::node_pcdata:
        type = 3;
        w_.WriteBytes(&type, 1);
        WriteText(n.value());
        return false;
      case pugi::node_cdata:
        type = 4;
        w_.WriteBytes(&type, 1);
        w_.WriteNodeText(n.value());
        return false;
      case pugi::node_pi:
      // Declarations share the instruction record; the reader restores a declaration when the
      // target is "xml" and the data is empty.
      case pugi::node_declaration:
        type = 7;
        w_.WriteBytes(&type, 1);
        WriteName(n.name());
        w_.WriteNodeText(n.value());
        WriteAttributes(n);
        // Instructions never get child records; the count 0 keeps the record shape the reader
        // expects.
        w_.WriteCompactInt(0);
        return false;
      case pugi::node_comment:
        type = 8;
        w_.WriteBytes(&type, 1);
        w_.WriteNodeText(n.value());
        return false;
      default:
        // Any other node kind throws midway, leaving the output partly written.
        throw Exception("Binary XML writing error: incorrect node type");
    }
  }

  TBinXmlWriter& w_;
  const pugi::xml_document& doc_;
  std::vector<std::string> names_;
  // Name to number, the reverse of names_.
  std::unordered_map<std::string, int32_t> numbers_;
};

}  // namespace

void ReadBinaryXmlDocument(TBinXmlReader& reader, pugi::xml_document& doc) {
  TBinDocumentReader(reader, doc).Read();
}

void WriteBinaryXmlDocument(TBinXmlWriter& writer, const pugi::xml_document& doc) {
  TBinDocumentWriter(writer, doc).Write();
}

void SaveXmlDocumentToStream(const pugi::xml_document& doc, TStream& stream, uint32_t options) {
  TStmXmlWriter writer(stream, options);
  WriteBinaryXmlDocument(writer, doc);
  // Flush is called explicitly so a write failure throws here; the destructor would swallow it.
  writer.Flush();
}

std::string SaveXmlDocumentToBinaryText(const pugi::xml_document& doc) {
  // Options 0 selects the 8-bit form for node texts.
  TStrXmlWriter writer(0);
  WriteBinaryXmlDocument(writer, doc);
  writer.Flush();
  // Returned by copy after the last Flush, since the writer is destroyed on return.
  return writer.Data();
}

}  // namespace zk
