// PDF for scan: the text of each page, through poppler.
#include "scan_documents.hpp"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <string>

namespace talvenor::cli {

namespace {

// poppler's own messages would come without the file's name: the one
// warning scan gives says what went wrong.
void Quiet(const std::string&, void*) {}

}  // namespace

void ReadPdf(const std::string& path, TextSink& sink) {
  const std::string name = InputName(path);
  poppler::set_debug_error_function(Quiet, nullptr);
  {
    FileSource probe(path);  // open's own message for a file that cannot be opened
  }
  std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
  if (!document) throw DocumentWarning(name + ": damaged or encrypted PDF, not read");
  if (document->is_locked()) throw DocumentWarning(name + ": encrypted PDF, not read");
  const int pages = document->pages();
  for (int i = 0; i < pages && !sink.Stopped(); ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (!page) continue;
    const poppler::byte_array utf8 = page->text().to_utf8();
    if (utf8.empty()) continue;
    std::string text(utf8.begin(), utf8.end());
    text.push_back('\n');
    sink.Piece("page " + std::to_string(i + 1), text);
  }
}

}  // namespace talvenor::cli
