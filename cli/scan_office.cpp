// Office documents for scan: .xlsx, .docx, .pptx (Office Open XML) and
// .ods, .odt (OpenDocument), ZIP archives of XML read with libzip and
// expat, one entry at a time in blocks.
#include "scan_documents.hpp"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

namespace {

constexpr std::size_t ReadBytes = std::size_t{64} << 10;

// An element's name without its namespace prefix.
std::string_view Local(const char* name) {
  // The parser is created without namespace handling, so names arrive with their prefix: "w:p"
  // becomes "p".
  const char* colon = std::strrchr(name, ':');
  return colon != nullptr ? colon + 1 : name;
}

// Expat passes names and values alternately, ended by a null pointer. The name is compared with
// its prefix ("r:id"), unlike element names, which go through Local.
const char* Attribute(const char** attributes, std::string_view name) {
  for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
    if (std::string_view(attributes[i]) == name) return attributes[i + 1];
  }
  return nullptr;
}

// The callbacks one entry's XML is read with.
struct XmlHandler {
  // Any of the three may be left empty; Read then skips that event.
  std::function<void(std::string_view name, const char** attributes)> start;
  std::function<void(std::string_view name)> end;
  std::function<void(std::string_view text)> text;
};

// Owns the open ZIP for as long as one document is read, hence not copyable. Failures become a
// DocumentWarning that begins with the document's name.
class Archive {
 public:
  Archive(const std::string& path, const std::string& name) : name_(name) {
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's structure more strictly on opening, so damage
    // tends to show here, before any text is handed out.
    zip_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip_ == nullptr) {
      zip_error_t why;
      zip_error_init_with_code(&why, error);
      // Copied into a string first, because zip_error_fini releases what the error holds.
      const std::string message = zip_error_strerror(&why);
      zip_error_fini(&why);
      throw DocumentWarning(name_ + ": damaged document, not read (" + message + ")");
    }
  }
  ~Archive() {
    // zip_discard closes without writing anything back.
    if (zip_ != nullptr) zip_discard(zip_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool Has(const std::string& entry) const { return zip_name_locate(zip_, entry.c_str(), 0) >= 0; }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      if (const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0)) names.emplace_back(name);
    }
    return names;
  }

  // Reads an entry through expat; false when the archive has no such entry.
  bool Read(const std::string& entry, const XmlHandler& handler) {
    zip_file_t* file = zip_fopen(zip_, entry.c_str(), 0);
    if (file == nullptr) {
      // zip_fopen fails both for a missing entry and for an unreadable one; only the first is an
      // ordinary answer, the second is a warning.
      if (!Has(entry)) return false;
      const std::string why = zip_error_strerror(zip_get_error(zip_));
      throw DocumentWarning(name_ + ": " + entry + " cannot be read, document not read (" + why + ")");
    }
    // Closes the entry on every way out, including the throws below, and so before the archive
    // itself is closed.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
        XML_ParserCreate("UTF-8"), XML_ParserFree);
    // The callbacks are plain function pointers and can capture nothing, so the handler travels as
    // user data. It only has to live until this call returns.
    XML_SetUserData(parser.get(), const_cast<XmlHandler*>(&handler));
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const char* name, const char** attributes) {
          auto* h = static_cast<XmlHandler*>(data);
          if (h->start) h->start(Local(name), attributes);
        },
        [](void* data, const char* name) {
          auto* h = static_cast<XmlHandler*>(data);
          if (h->end) h->end(Local(name));
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const char* text, int length) {
      auto* h = static_cast<XmlHandler*>(data);
      if (h->text) h->text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    std::vector<char> buffer(ReadBytes);
    for (;;) {
      const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
      if (got < 0) {
        throw DocumentWarning(name_ + ": " + entry + " is damaged, document not read (" +
                              zip_file_strerror(file) + ")");
      }
      // The read of zero bytes is still passed to expat, as the final block, so XML that stops in
      // the middle is reported as an error.
      if (XML_Parse(parser.get(), buffer.data(), static_cast<int>(got), got == 0) == XML_STATUS_ERROR) {
        throw DocumentWarning(name_ + ": " + entry + " is not well-formed XML (" +
                              XML_ErrorString(XML_GetErrorCode(parser.get())) + "), document not read");
      }
      if (got == 0) break;
    }
    return true;
  }

 private:
  std::string name_;
  zip_t* zip_ = nullptr;
};

// "A", "B", ..., "Z", "AA": a spreadsheet's column name.
std::string ColumnName(std::uint64_t column) {
  std::string name;
  // Columns count from 0, but the letters have no zero digit, hence the shift by one each round.
  // Column 26: n is 27, which gives "A", then n is 1, which gives another "A": "AA".
  for (std::uint64_t n = column + 1; n > 0; n = (n - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return name;
}

// Paragraphs of a Word document or a slide: the text of every run in one
// paragraph joined, a paragraph a piece.
void Paragraphs(Archive& archive, const std::string& entry, const std::string& prefix,
                std::string_view textElement, TextSink& sink) {
  std::string paragraph;
  std::uint64_t number = 0;
  bool inText = false;
  XmlHandler handler;
  handler.start = [&](std::string_view name, const char**) {
    if (name == "p") paragraph.clear();
    if (name == textElement) inText = true;
    // A tab or line break becomes a space, so that the text on either side does not run together.
    if (name == "tab" || name == "br") paragraph.push_back(' ');
  };
  handler.end = [&](std::string_view name) {
    if (name == textElement) inText = false;
    if (name == "p") {
      // Empty paragraphs are counted though not handed out, so the numbers match the document.
      ++number;
      if (!paragraph.empty() && !sink.Stopped()) {
        sink.Piece(prefix + "paragraph " + std::to_string(number), paragraph + "\n");
      }
      paragraph.clear();
    }
  };
  handler.text = [&](std::string_view text) {
    // Expat may deliver one run in several chunks, so text is appended, never assigned.
    if (inText) paragraph.append(text);
  };
  archive.Read(entry, handler);
}

// Maps each relation's Id to its Target, exactly as written in the file. A missing entry gives an
// empty map.
std::map<std::string, std::string> Relations(Archive& archive, const std::string& entry) {
  std::map<std::string, std::string> targets;
  XmlHandler handler;
  handler.start = [&](std::string_view name, const char** attributes) {
    if (name != "Relationship") return;
    const char* id = Attribute(attributes, "Id");
    const char* target = Attribute(attributes, "Target");
    if (id != nullptr && target != nullptr) targets[id] = target;
  };
  archive.Read(entry, handler);
  return targets;
}

// Three lookups come before the cells: the shared strings, the sheets with their relation ids, and
// the relations that turn an id into an entry's name. Each sheet is then streamed, with one piece
// for each cell that has text.
void ReadXlsx(Archive& archive, TextSink& sink) {
  // Shared strings: each <si> is one string, its runs joined.
  std::vector<std::string> strings;
  {
    bool inText = false;
    XmlHandler handler;
    handler.start = [&](std::string_view name, const char**) {
      // One string per <si>, even an empty one, because cells refer to strings by position.
      if (name == "si") strings.emplace_back();
      // Phonetic runs (rPh) repeat the text in another script.
      if (name == "t") inText = true;
      if (name == "rPh") inText = false;
    };
    handler.end = [&](std::string_view name) {
      if (name == "t") inText = false;
    };
    handler.text = [&](std::string_view text) {
      if (inText && !strings.empty()) strings.back().append(text);
    };
    // The result is ignored on purpose: a workbook without shared strings simply has no such
    // entry.
    archive.Read("xl/sharedStrings.xml", handler);
  }
  std::vector<std::pair<std::string, std::string>> sheets;  // name, relation
  {
    XmlHandler handler;
    handler.start = [&](std::string_view name, const char** attributes) {
      if (name != "sheet") return;
      const char* sheetName = Attribute(attributes, "name");
      const char* relation = Attribute(attributes, "r:id");
      if (sheetName != nullptr && relation != nullptr) sheets.emplace_back(sheetName, relation);
    };
    if (!archive.Read("xl/workbook.xml", handler)) {
      // Carries no file name; ReadOfficeDocument adds it.
      throw DocumentWarning("no workbook");
    }
  }
  const auto targets = Relations(archive, "xl/_rels/workbook.xml.rels");
  for (const auto& sheet : sheets) {
    // A plain reference: the handlers below capture it (clang 14 cannot
    // capture a structured binding).
    const std::string& sheetName = sheet.first;
    const auto target = targets.find(sheet.second);
    if (target == targets.end() || sink.Stopped()) continue;
    // A target starting with "/" counts from the archive's root, others from "xl/":
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    const std::string entry =
        target->second.starts_with("/") ? target->second.substr(1) : "xl/" + target->second;
    std::string cell;
    std::string type;
    std::string value;
    bool inValue = false;
    XmlHandler handler;
    handler.start = [&](std::string_view name, const char** attributes) {
      if (name == "c") {
        const char* reference = Attribute(attributes, "r");
        const char* cellType = Attribute(attributes, "t");
        cell = reference != nullptr ? reference : "";
        type = cellType != nullptr ? cellType : "";
        // Cleared at each cell, so a cell without a value can't show the one before it.
        value.clear();
      } else if (name == "v" || (name == "t" && type == "inlineStr")) {
        inValue = true;
      } else if (name == "rPh") {
        inValue = false;
      }
    };
    handler.end = [&](std::string_view name) {
      if (name == "v" || name == "t") inValue = false;
      // Handed out at the end of the cell, once the value is complete.
      if (name != "c" || value.empty() || sink.Stopped()) return;
      std::string text = value;
      // Type "s" means the value is an index into the shared strings: "3" stands for strings[3].
      // An index past the end drops the cell.
      if (type == "s") {
        const std::size_t index = static_cast<std::size_t>(std::strtoull(value.c_str(), nullptr, 10));
        if (index >= strings.size()) return;
        text = strings[index];
      }
      sink.Piece("sheet " + sheetName + ", cell " + cell, text + "\n");
    };
    handler.text = [&](std::string_view text) {
      if (inValue) value.append(text);
    };
    archive.Read(entry, handler);
  }
}

// Slides are found by entry name, and the number in the name is used in the place reported.
void ReadPptx(Archive& archive, TextSink& sink) {
  std::vector<std::pair<unsigned long, std::string>> slides;
  for (const std::string& name : archive.Names()) {
    constexpr std::string_view Prefix = "ppt/slides/slide";
    if (name.starts_with(Prefix) && name.ends_with(".xml")) {
      // strtoul stops at ".xml", which leaves the number. Sorting on it puts slide 2 before slide
      // 10, which sorting by name would not.
      slides.emplace_back(std::strtoul(name.c_str() + Prefix.size(), nullptr, 10), name);
    }
  }
  std::sort(slides.begin(), slides.end());
  for (const auto& [number, entry] : slides) {
    if (sink.Stopped()) return;
    Paragraphs(archive, entry, "slide " + std::to_string(number) + ", ", "t", sink);
  }
}

// OpenDocument: text in <text:p> and <text:h>, spans and <text:s/> inside;
// spreadsheets' cells counted with their repeats for the address.
void ReadOpenDocument(Archive& archive, TextSink& sink, bool spreadsheet) {
  // These variables carry the state between callbacks: the table and cell being read for
  // spreadsheets, the paragraph for text documents.
  std::string table;
  std::uint64_t row = 0;
  std::uint64_t column = 0;
  std::uint64_t cellColumn = 0;
  std::uint64_t paragraph = 0;
  std::string text;
  int depth = 0;        // inside a paragraph or heading
  bool inCell = false;
  bool inNote = false;  // annotations are read as their own pieces
  std::string cellText;
  XmlHandler handler;
  const auto repeat = [](const char** attributes, const char* name) {
    const char* value = Attribute(attributes, name);
    const std::uint64_t n = value != nullptr ? std::strtoull(value, nullptr, 10) : 1;
    // A missing, zero or unreadable count is taken as 1.
    return n > 0 ? n : 1;
  };
  handler.start = [&](std::string_view name, const char** attributes) {
    if (name == "table" && spreadsheet) {
      const char* tableName = Attribute(attributes, "table:name");
      table = tableName != nullptr ? tableName : "";
      row = 0;
    } else if (name == "table-row" && spreadsheet) {
      column = 0;
    } else if ((name == "table-cell" || name == "covered-table-cell") && spreadsheet) {
      inCell = true;
      cellText.clear();
      // Saved before column moves on, because the cell is reported at its first column. A cell
      // repeated 3 times at column 1 is reported once, as B, and the next cell is at column 4, E.
      cellColumn = column;
      column += repeat(attributes, "table:number-columns-repeated");
    } else if (name == "p" || name == "h") {
      ++depth;
      // A cell may hold several paragraphs; the newline keeps the end of one apart from the start
      // of the next.
      if (spreadsheet && inCell && !cellText.empty()) cellText.push_back('\n');
    } else if (name == "s") {
      // <text:s> stands for a run of spaces. The cap of 64 keeps a huge count in the file from
      // filling memory.
      const std::uint64_t spaces = std::min<std::uint64_t>(repeat(attributes, "text:c"), 64);
      (spreadsheet ? cellText : text).append(spaces, ' ');
    } else if (name == "tab" || name == "line-break") {
      (spreadsheet ? cellText : text).push_back(' ');
    } else if (name == "annotation") {
      inNote = true;
    }
  };
  handler.end = [&](std::string_view name) {
    if (name == "annotation") inNote = false;
    if (spreadsheet) {
      if (name == "table-row") ++row;
      if ((name == "table-cell" || name == "covered-table-cell") && inCell) {
        inCell = false;
        if (!cellText.empty() && !sink.Stopped()) {
          sink.Piece("sheet " + table + ", cell " + ColumnName(cellColumn) + std::to_string(row + 1),
                     cellText + "\n");
        }
      }
      if (name == "p" || name == "h") --depth;
      return;
    }
    if (name == "p" || name == "h") {
      if (--depth == 0) {
        ++paragraph;
        if (!text.empty() && !sink.Stopped()) {
          sink.Piece("paragraph " + std::to_string(paragraph), text + "\n");
        }
        text.clear();
      }
    }
  };
  handler.text = [&](std::string_view chunk) {
    // Text outside paragraphs is mostly the white space between elements, and is dropped.
    if (depth == 0) return;
    (void)inNote;
    (spreadsheet ? cellText : text).append(chunk);
  };
  archive.Read("content.xml", handler);
}

// Keeps the dot and lower-cases the rest, so the comparisons in ReadOfficeDocument hold for
// "A.XLSX" too.
std::string Extension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

// Looks at the first bytes, opens the archive, then picks the reader by extension. What a reader
// has already passed to the sink stays there if a later entry turns out to be damaged.
void ReadOfficeDocument(const std::string& path, TextSink& sink) {
  const std::string name = InputName(path);
  FileSource file(path);
  char head[8] = {};
  const std::size_t got = file.Read(head, sizeof head);
  // Office keeps a document it encrypts in an OLE compound file, not a ZIP.
  if (got == sizeof head && std::memcmp(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) {
    throw DocumentWarning(name + ": encrypted (or an old binary Office format), not read");
  }
  Archive archive(path, name);
  const std::string extension = Extension(path);
  try {
    if (extension == ".xlsx") {
      ReadXlsx(archive, sink);
    } else if (extension == ".docx") {
      // Paragraphs ignores a missing entry, so without this test a damaged document would pass for
      // an empty one.
      if (!archive.Has("word/document.xml")) throw DocumentWarning("no word/document.xml");
      Paragraphs(archive, "word/document.xml", "", "t", sink);
    } else if (extension == ".pptx") {
      ReadPptx(archive, sink);
    } else {
      // OpenDocument encrypts each entry: its manifest says so.
      bool encrypted = false;
      XmlHandler manifest;
      manifest.start = [&](std::string_view element, const char**) {
        if (element == "encryption-data") encrypted = true;
      };
      // Must come before content.xml, which can't be parsed as XML when it is encrypted. An
      // archive without a manifest is taken as not encrypted.
      archive.Read("META-INF/manifest.xml", manifest);
      if (encrypted) throw DocumentWarning(name + ": encrypted, not read");
      if (!archive.Has("content.xml")) throw DocumentWarning("no content.xml");
      ReadOpenDocument(archive, sink, extension == ".ods");
    }
  } catch (const DocumentWarning& warning) {
    const std::string what = warning.what();
    // Messages that already begin with the file's name go on unchanged. Bare ones get the name
    // here: "no workbook" becomes "a.xlsx: damaged document (no workbook), not read".
    if (what.starts_with(name + ":")) throw;
    throw DocumentWarning(name + ": damaged document (" + what + "), not read");
  }
}

}  // namespace talvenor::cli
