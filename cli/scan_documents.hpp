// The text inside the files scan reads besides plain text: e-mail (one
// message, or an mbox archive), office documents (ZIP of XML) and PDF.
// Each hands its text out piece by piece with where the piece stands, so
// that a find can point at a message and part, a sheet and cell, a
// paragraph or a page.
#pragma once

#include "io/byte_source.hpp"
#include "io/command_error.hpp"

#include <string>
#include <string_view>

namespace talvenor::cli {

// Takes the pieces of a document's text, in order.
class TextSink {
 public:
  virtual ~TextSink() = default;
  // `where` names the place in the document ("sheet Sheet1 cell B2");
  // `utf8` is a whole piece (a cell, a paragraph, a page, a part).
  virtual void Piece(std::string_view where, std::string_view utf8) = 0;
  // Whether the reader may stop (-l, -q: the answer is known).
  virtual bool Stopped() const = 0;
};

// A file that cannot be read as what it claims to be (damaged, encrypted):
// one warning, and the scan goes on with the next file.
class DocumentWarning : public CommandError {
 public:
  using CommandError::CommandError;
};

enum class DocumentType { Text, Mail, Office, Pdf };

// What a file holds, by its name (.eml, .mbox, .xlsx, .docx, .pptx, .ods,
// .odt, .pdf, also before .gz for mail) and its first bytes ("%PDF-",
// "From " of an mbox).
DocumentType DocumentTypeOf(const std::string& path, std::string_view firstBytes);

// Every text part of every message: quoted-printable and base64 undone,
// the declared charset (Big5 among them) decoded to UTF-8. `where`:
// "message N, Message-ID <...>, part P".
void ReadMail(ByteSource& source, TextSink& sink);

// The text of .xlsx, .docx, .pptx, .ods and .odt, runs joined within a
// cell or paragraph. Throws DocumentWarning for a damaged or encrypted one.
void ReadOfficeDocument(const std::string& path, TextSink& sink);

// The text of each page. Throws DocumentWarning for a damaged or encrypted
// one.
void ReadPdf(const std::string& path, TextSink& sink);

}  // namespace talvenor::cli
