/*
 * Sorts an input file into PDF, office document, mail or plain text. A leading "%PDF-" outranks
 * the name; otherwise the lower-cased extension decides, and anything unrecognised is text.
 */
#include "scan_documents.hpp"

#include <algorithm>
#include <cctype>

namespace talvenor::cli {

namespace {

// The folder part is cut first, so a dot in a folder's name is never taken for an extension:
// "v1.2/inbox.eml.gz" gives ".eml".
std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  std::transform(base.begin(), base.end(), base.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (base.ends_with(".gz")) base.resize(base.size() - 3);
  const std::size_t dot = base.rfind('.');
  return dot == std::string::npos ? std::string() : base.substr(dot);
}

}  // namespace

DocumentType DocumentTypeOf(const std::string& path, std::string_view firstBytes) {
  const std::string extension = LowerExtension(path);
  if (firstBytes.starts_with("%PDF-")) return DocumentType::Pdf;
  // By name whatever the bytes, so that a damaged or encrypted one is
  // warned about, not read as text.
  if (!path.ends_with(".gz")) {
    // Office names count only without ".gz": "a.docx.gz" is text, while "a.eml.gz" is still mail
    // below.
    for (const char* office : {".xlsx", ".docx", ".pptx", ".ods", ".odt"}) {
      if (extension == office) return DocumentType::Office;
    }
    if (extension == ".pdf") return DocumentType::Pdf;
  }
  if (extension == ".eml" || extension == ".mbox" || extension == ".mbx") return DocumentType::Mail;
  return DocumentType::Text;
}

}  // namespace talvenor::cli
