#include "talvenor/id_report.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/places.hpp"

#include <charconv>
#include <cstddef>
#include <cstring>

namespace talvenor {

namespace {

void AppendUnsigned(std::string& out, std::uint64_t value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

constexpr char HexDigits[] = "0123456789abcdef";

// The note names of a report, in order, handed one by one to `emit`.
template <typename Emit>
void ForEachNote(const IDCheck& check, const ReportContext& context,
                 Emit&& emit) {
  for (const IDNote note : AllNotes) {
    if (check.has(note)) emit(NoteName(note));
  }
  if (context.normalised) emit(NormalisedNoteName);
  if (context.inputTruncated) emit(TruncatedNoteName);
  if (context.missingField) emit(MissingFieldNoteName);
}


std::string_view CheckedText(std::string_view input,
                             const ReportContext& context) {
  return context.checked ? *context.checked : input;
}

void AppendUpperAscii(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.append(text);
  for (std::size_t i = start; i < out.size(); ++i) {
    out[i] = UpperAscii(out[i]);
  }
}

}  // namespace

std::string UpperCasedID(std::string_view input) {
  std::string text;
  AppendUpperAscii(text, input);
  return text;
}

namespace {

// A JSON string; a-z upper-cased when `upper` (they only occur in the plain
// runs, which are copied before any escape is written).
void AppendJson(std::string& out, std::string_view text, bool upper) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  out.push_back('"');
  std::size_t i = 0;
  while (i < size) {
    // Copy the longest run that needs no escape in one go.
    std::size_t run = i;
    while (run < size && bytes[run] >= 0x20 && bytes[run] < 0x7F &&
           bytes[run] != '"' && bytes[run] != '\\') {
      ++run;
    }
    const std::size_t runStart = out.size();
    out.append(text.data() + i, run - i);
    if (upper) {
      for (std::size_t j = runStart; j < out.size(); ++j) {
        if (out[j] >= 'a' && out[j] <= 'z') out[j] = static_cast<char>(out[j] - 32);
      }
    }
    i = run;
    if (i == size) break;
    const unsigned char byte = bytes[i];
    if (byte == '"' || byte == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(byte));
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      out.append("\\u00");
      out.push_back(HexDigits[byte >> 4]);
      out.push_back(HexDigits[byte & 0xF]);
      ++i;
    } else if (const std::size_t length = WellFormedUtf8Length(text, i);
               length > 0) {
      out.append(text.data() + i, length);
      i += length;
    } else {
      out.append("\xEF\xBF\xBD");  // U+FFFD
      ++i;
    }
  }
  out.push_back('"');
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  AppendJson(out, text, false);
}

void AppendJsonReport(std::string& out, std::string_view input,
                      const IDCheck& check, const ReportContext& context) {
  out.push_back('{');
  if (context.file) {
    out.append("\"file\":");
    AppendJsonString(out, *context.file);
    out.push_back(',');
  }
  if (context.line > 0) {
    out.append("\"line\":");
    AppendUnsigned(out, context.line);
    out.push_back(',');
  }
  if (context.record > 0) {
    out.append("\"record\":");
    AppendUnsigned(out, context.record);
    out.push_back(',');
  }
  out.append("\"input\":");
  AppendJsonString(out, input);
  out.append(",\"id\":");
  AppendJson(out, CheckedText(input, context), true);
  out.append(check.valid() ? ",\"valid\":true" : ",\"valid\":false");
  out.append(",\"reason\":\"");
  out.append(ReasonName(check.reason));
  out.append("\",\"position\":");
  if (check.position) {
    AppendUnsigned(out, *check.position);
  } else {
    out.append("null");
  }
  auto appendName = [&](std::string_view key, std::string_view name,
                        bool present) {
    out.append(",\"");
    out.append(key);
    out.append("\":");
    if (present) {
      AppendJsonString(out, name);
    } else {
      out.append("null");
    }
  };
  appendName("kind", check.kind ? KindName(*check.kind) : "", check.kind.has_value());
  appendName("gender", check.gender ? GenderName(*check.gender) : "",
             check.gender.has_value());
  const char letter = check.letter();
  const bool hasPlace = check.place.has_value();
  appendName("letter", std::string_view(&letter, 1), hasPlace);
  appendName("place", hasPlace ? PlaceTable[*check.place].listName : "", hasPlace);
  appendName("current_place", hasPlace ? PlaceTable[*check.place].currentName : "",
             hasPlace);
  appendName("category", check.category ? CategoryName(*check.category) : "",
             check.category.has_value());
  out.append(",\"notes\":[");
  bool first = true;
  ForEachNote(check, context, [&](std::string_view name) {
    if (!first) out.push_back(',');
    first = false;
    AppendJsonString(out, name);
  });
  out.append("]}");
}

std::string MaskID(std::string_view id, int keepHead, int keepTail) {
  if (keepHead < 0) keepHead = 0;
  if (keepTail < 0) keepTail = 0;
  // Character lengths first: the tail is counted from the end.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < id.size(); ++characters) {
    i += Utf8CharacterLength(id, i);
  }
  const std::size_t head = static_cast<std::size_t>(keepHead);
  const std::size_t tail = static_cast<std::size_t>(keepTail);
  std::string masked;
  masked.reserve(id.size());
  std::size_t index = 0;
  for (std::size_t i = 0; i < id.size(); ++index) {
    const std::size_t length = Utf8CharacterLength(id, i);
    if (index < head || index + tail >= characters) {
      masked.append(id.data() + i, length);
    } else {
      masked.push_back('*');
    }
    i += length;
  }
  return masked;
}

namespace {

// Bytes that a TSV field escapes: backslash, tab, LF, CR, NUL.
constexpr std::array<bool, 256> TsvSpecialBytes = [] {
  std::array<bool, 256> special{};
  for (const char c : TsvEscapedBytes) special[static_cast<unsigned char>(c)] = true;
  return special;
}();
constexpr bool IsTsvSpecial(char c) noexcept {
  return TsvSpecialBytes[static_cast<unsigned char>(c)];
}

// One table field, its a-z upper-cased first when `upper`.
void AppendField(std::string& out, TableFormat format, std::string_view field,
                 bool upper) {
  if (format == TableFormat::Csv) {
    const bool quote = field.find_first_of(CsvQuotedBytes) != std::string_view::npos;
    if (quote) out.push_back('"');
    for (const char c : field) {
      if (c == '"') out.push_back('"');
      out.push_back(upper ? UpperAscii(c) : c);
    }
    if (quote) out.push_back('"');
    return;
  }
  bool plain = true;
  for (const char c : field) plain = plain && !IsTsvSpecial(c);
  if (plain) {
    // The usual case: one copy, then upper-case in place.
    const std::size_t start = out.size();
    out.append(field);
    if (upper) {
      for (std::size_t i = start; i < out.size(); ++i) out[i] = UpperAscii(out[i]);
    }
    return;
  }
  for (const char c : field) {
    switch (c) {
      case '\\': out.append("\\\\"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\0': out.append("\\0"); break;
      default: out.push_back(upper ? UpperAscii(c) : c); break;
    }
  }
}

// Builds the fixed-size fields of a row in a stack buffer, appended in one
// go: a row costs a few appends, not one per byte.
class RowPart {
 public:
  // Enough for the longest line number and the longest names of every
  // field after "id", with separators and quotes.
  static constexpr std::size_t Capacity = 512;

  void Put(std::string_view text) noexcept {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void Put(char c) noexcept { *end_++ = c; }
  void PutNumber(std::uint64_t value) noexcept {
    end_ = std::to_chars(end_, bytes_ + Capacity, value).ptr;
  }
  void AppendTo(std::string& out) const {
    out.append(bytes_, static_cast<std::size_t>(end_ - bytes_));
  }

 private:
  char bytes_[Capacity];
  char* end_ = bytes_;
};

}  // namespace

void AppendTableField(std::string& out, TableFormat format,
                      std::string_view field) {
  AppendField(out, format, field, false);
}

void AppendTableFieldPiece(std::string& out, TableFormat format, std::string_view piece,
                           bool quoted, bool first, bool last) {
  if (format == TableFormat::Tsv) {
    AppendField(out, format, piece, false);
    return;
  }
  if (quoted && first) out.push_back('"');
  for (const char c : piece) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  if (quoted && last) out.push_back('"');
}

void AppendJsonStringPiece(std::string& out, std::string_view piece) {
  const std::size_t start = out.size();
  AppendJson(out, piece, false);
  out.erase(start, 1);
  out.pop_back();
}

void AppendTableHeader(std::string& out, TableFormat format, const ReportColumns& columns) {
  const char separator = format == TableFormat::Csv ? ',' : '\t';
  if (columns.file) {
    out.append(FileFieldName);
    out.push_back(separator);
  }
  for (const std::string_view name : ReportFieldNames) {
    if (name == "line" && !columns.line) continue;
    out.append(name);
    if (name == "line" && columns.record) {
      out.push_back(separator);
      out.append(RecordFieldName);
    }
    if (name != ReportFieldNames.back()) out.push_back(separator);
  }
}

void AppendTableReport(std::string& out, TableFormat format,
                       std::string_view input, const IDCheck& check,
                       const ReportContext& context) {
  AppendTableReportHead(out, format, input, context);
  AppendTableReportTail(out, format, check, context);
}

void AppendTableReportHead(std::string& out, TableFormat format,
                           std::string_view input, const ReportContext& context) {
  const char separator = format == TableFormat::Csv ? ',' : '\t';
  if (context.file) {
    AppendField(out, format, *context.file, false);
    out.push_back(separator);
  }
  if (context.line > 0 || context.record > 0) {
    RowPart head;
    if (context.line > 0) {
      head.PutNumber(context.line);
      head.Put(separator);
    }
    if (context.record > 0) {
      head.PutNumber(context.record);
      head.Put(separator);
    }
    head.AppendTo(out);
  }
  AppendField(out, format, input, false);
  out.push_back(separator);
  AppendField(out, format, CheckedText(input, context), true);
}

void AppendTableReportTail(std::string& out, TableFormat format,
                           const IDCheck& check, const ReportContext& context) {
  const char separator = format == TableFormat::Csv ? ',' : '\t';
  RowPart tail;
  tail.Put(separator);
  tail.Put(check.valid() ? std::string_view("true") : std::string_view("false"));
  tail.Put(separator);
  tail.Put(ReasonName(check.reason));
  tail.Put(separator);
  if (check.position) tail.PutNumber(*check.position);
  tail.Put(separator);
  if (check.kind) tail.Put(KindName(*check.kind));
  tail.Put(separator);
  if (check.gender) tail.Put(GenderName(*check.gender));
  tail.Put(separator);
  if (check.place) {
    tail.Put(check.letter());
    tail.Put(separator);
    tail.Put(PlaceTable[*check.place].listName);
    tail.Put(separator);
    tail.Put(PlaceTable[*check.place].currentName);
  } else {
    tail.Put(separator);
    tail.Put(separator);
  }
  tail.Put(separator);
  if (check.category) tail.Put(CategoryName(*check.category));
  tail.Put(separator);
  // The joined notes hold a comma as soon as there are two: quote for CSV.
  std::string_view notes[5];
  std::size_t count = 0;
  ForEachNote(check, context, [&](std::string_view name) { notes[count++] = name; });
  const bool quote = format == TableFormat::Csv && count > 1;
  if (quote) tail.Put('"');
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) tail.Put(',');
    tail.Put(notes[i]);
  }
  if (quote) tail.Put('"');
  tail.AppendTo(out);
}

}  // namespace talvenor
