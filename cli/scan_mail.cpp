// E-mail for scan: one message (.eml) or an mbox archive, read message by
// message; the text parts of each decoded to UTF-8.
#include "io/decoding_source.hpp"
#include "scan_documents.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

namespace {

constexpr std::size_t ReadBytes = std::size_t{64} << 10;
// Parts nested deeper than this are left unread: a message built to recurse
// forever.
constexpr int MostNesting = 16;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// "\r" is trimmed only at the end, so lines ending in CRLF and LF compare alike.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Gives 0 to 15, or -1 for anything that is not a hex digit; callers test for -1 before using the
// value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Quoted-printable undone: a soft line break ("=" at a line's end) joins
// the lines, "=XX" is the byte XX. `header`: "_" is a space (encoded words).
std::string FromQuotedPrintable(std::string_view text, bool header = false) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
        continue;
      }
      if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
        i += 2;
        continue;
      }
      // "=E4" becomes the byte 14 * 16 + 4 = 228. A "=" that starts neither a soft break nor two
      // hex digits falls through and is kept as it stands.
      if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
        out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
        i += 2;
        continue;
      }
    }
    out.push_back(header && c == '_' ? ' ' : c);
  }
  return out;
}

// Four characters of 6 bits make three bytes: "TWFu" gives "Man". Line breaks and other characters
// outside the alphabet are skipped, and the first "=" ends the data.
std::string FromBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    else if (c >= '0' && c <= '9') value = c - '0' + 52;
    else if (c == '+') value = 62;
    else if (c == '/') value = 63;
    else if (c == '=') break;
    else continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      out.push_back(static_cast<char>(bits >> 16));
      out.push_back(static_cast<char>(bits >> 8));
      out.push_back(static_cast<char>(bits));
      bits = 0;
      count = 0;
    }
  }
  // A short last group: three characters carry 18 bits, of which the top 16 are two bytes ("TWE="
  // gives "Ma"); two carry 12 bits, one byte. A single left-over character holds too few bits for
  // a byte and is dropped.
  if (count == 3) {
    out.push_back(static_cast<char>(bits >> 10));
    out.push_back(static_cast<char>(bits >> 2));
  } else if (count == 2) {
    out.push_back(static_cast<char>(bits >> 4));
  }
  return out;
}

// Bytes in a declared charset as UTF-8, through the CLI's own decoding for
// the charsets it reads; others (ASCII and its supersets) as they are.
std::string ToUtf8(const std::string& bytes, std::string_view charset) {
  const std::string name = Lower(Trimmed(charset));
  if (name.empty() || name == "us-ascii") return bytes;
  // Mail's Big5 is in practice Microsoft's CP950, as browsers read it.
  if (name == "big5" || name == "big5-hkscs" || name == "x-big5") {
    return DecodeToUtf8(bytes, InputEncoding::Cp950);
  }
  if (const auto encoding = ParseInputEncoding(name)) return DecodeToUtf8(bytes, *encoding);
  return bytes;
}

// A header's parameter ("charset", "boundary"), unquoted.
std::string Parameter(std::string_view value, std::string_view name) {
  // Lower-cased only for the search; the lengths stay equal, so positions found here also hold in
  // value, whose case must be kept because boundaries are case-sensitive.
  const std::string lower = Lower(value);
  std::size_t at = 0;
  while ((at = lower.find(name, at)) != std::string::npos) {
    // The name must begin a parameter, so a longer word that merely ends in it does not count.
    const bool start = at == 0 || lower[at - 1] == ';' || lower[at - 1] == ' ' || lower[at - 1] == '\t';
    std::size_t after = at + name.size();
    while (after < lower.size() && lower[after] == ' ') ++after;
    if (start && after < lower.size() && lower[after] == '=') {
      std::string_view rest = Trimmed(value.substr(after + 1));
      if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        // Without a closing quote, find gives npos and the whole rest is taken.
        return std::string(rest.substr(0, rest.find('"')));
      }
      return std::string(Trimmed(rest.substr(0, rest.find(';'))));
    }
    at = after;
  }
  return {};
}

// Encoded words (=?charset?B|Q?text?=) in a header's value, decoded.
std::string DecodedHeader(std::string_view value) {
  std::string out;
  std::size_t at = 0;
  while (at < value.size()) {
    const std::size_t open = value.find("=?", at);
    if (open == std::string_view::npos) break;
    const std::size_t q1 = value.find('?', open + 2);
    const std::size_t q2 = q1 == std::string_view::npos ? q1 : value.find('?', q1 + 1);
    // Searched from after q2, because Q text may itself start with "=": in "?Q?=E4?=" the "?=" at
    // q2 is not the end.
    const std::size_t close = q2 == std::string_view::npos ? q2 : value.find("?=", q2 + 1);
    // The encoding is exactly one character, so q2 must stand two after q1. Anything malformed
    // ends the loop, and the rest is appended undecoded.
    if (close == std::string_view::npos || q2 != q1 + 2) break;
    std::string_view between = value.substr(at, open - at);
    // Only space between two encoded words: dropped.
    if (!(at > 0 && Trimmed(between).empty())) out.append(between);
    const std::string charset(value.substr(open + 2, q1 - open - 2));
    const char how = static_cast<char>(std::toupper(static_cast<unsigned char>(value[q1 + 1])));
    const std::string_view text = value.substr(q2 + 1, close - q2 - 1);
    const std::string bytes = how == 'B' ? FromBase64(text) : FromQuotedPrintable(text, true);
    // A language may follow the charset after "*", as in "utf-8*en"; it is cut off, or the charset
    // would not be recognised.
    out += ToUtf8(bytes, charset.substr(0, charset.find('*')));
    at = close + 2;
  }
  out.append(value.substr(at));
  return out;
}

struct Headers {
  std::vector<std::pair<std::string, std::string>> fields;  // name lower-cased

  // Gives the first field of that name, or an empty string when there is none. The name must be
  // passed in lower case.
  std::string Get(std::string_view name) const {
    for (const auto& [key, value] : fields) {
      if (key == name) return value;
    }
    return {};
  }
};

// Splits an entity into its headers (unfolded) and body.
std::pair<Headers, std::string_view> SplitEntity(std::string_view entity) {
  Headers headers;
  std::size_t at = 0;
  while (at < entity.size()) {
    std::size_t end = entity.find('\n', at);
    if (end == std::string_view::npos) end = entity.size();
    const std::string_view line = Trimmed(entity.substr(at, end - at));
    // Tested on the raw line, since trimming has already removed the leading space that marks a
    // continuation.
    const bool folded = entity[at] == ' ' || entity[at] == '\t';
    at = std::min(end + 1, entity.size());
    // The empty line ends the headers. A line of nothing but spaces counts as a continuation, not
    // as the end.
    if (line.empty() && !folded) break;
    if (folded && !headers.fields.empty()) {
      headers.fields.back().second.append(" ").append(line);
      continue;
    }
    const std::size_t colon = line.find(':');
    // A line without a colon is no header and is skipped, so one bad line does not lose the fields
    // after it.
    if (colon == std::string_view::npos) continue;
    headers.fields.emplace_back(Lower(Trimmed(line.substr(0, colon))),
                                std::string(Trimmed(line.substr(colon + 1))));
  }
  // The headers are copies, but the body is a view into entity and lives only as long as the text
  // behind it.
  return {std::move(headers), entity.substr(at)};
}

// Takes one message apart and passes its readable text to the sink. Parts are views into the
// caller's message, so nothing is kept from one message to the next.
class MailReader {
 public:
  explicit MailReader(TextSink& sink) : sink_(sink) {}

  // The chosen headers go out first as one piece, then Entity handles the body, starting as part
  // "1" at depth 0.
  void Message(std::string_view message, std::uint64_t number) {
    auto [headers, body] = SplitEntity(message);
    std::string where = "message " + std::to_string(number);
    const std::string id = headers.Get("message-id");
    if (!id.empty()) where += ", Message-ID " + id;
    // Headers people write in: the subject and the names of those written to.
    std::string text;
    for (const char* field : {"subject", "from", "to", "cc"}) {
      const std::string value = headers.Get(field);
      if (!value.empty()) text += DecodedHeader(value) + "\n";
    }
    if (!text.empty()) sink_.Piece(where + ", headers", text);
    Entity(headers, body, where, "1", 0);
  }

 private:
  // Recurses through multipart containers and attached messages until it reaches text, which it
  // decodes in two steps: transfer encoding to bytes, then charset to UTF-8. Depth grows by one at
  // each step down, so the recursion is bounded whatever the message holds.
  void Entity(const Headers& headers, std::string_view body, const std::string& where,
              const std::string& part, int depth) {
    if (sink_.Stopped() || depth > MostNesting) return;
    const std::string type = headers.Get("content-type");
    const std::string mediaType = Lower(Trimmed(type.substr(0, type.find(';'))));
    if (mediaType.starts_with("multipart/")) {
      const std::string boundary = Parameter(type, "boundary");
      // Without a boundary the parts can't be told apart, so the container is left unread.
      if (boundary.empty()) return;
      const std::string dashes = "--" + boundary;
      std::vector<std::string_view> parts;
      std::size_t at = 0;
      // Where the current part begins. Empty until the first delimiter line, so the preamble
      // before it is never taken for a part.
      std::optional<std::size_t> start;
      while (at < body.size()) {
        std::size_t end = body.find('\n', at);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view line = Trimmed(body.substr(at, end - at));
        if (line.starts_with(dashes)) {
          // The part runs up to the start of this delimiter line.
          if (start) parts.push_back(body.substr(*start, at - *start));
          // A delimiter followed by "--" closes the container; whatever comes after it is ignored.
          if (line.substr(dashes.size()).starts_with("--")) {
            start.reset();
            break;
          }
          start = std::min(end + 1, body.size());
        }
        at = end + 1;
      }
      // No closing delimiter, as in a cut-off message: the last part runs to the end of the body.
      if (start) parts.push_back(body.substr(*start));
      for (std::size_t i = 0; i < parts.size(); ++i) {
        auto [partHeaders, partBody] = SplitEntity(parts[i]);
        // Parts of the outermost container are "1", "2"; inside part "2" they are "2.1", "2.2".
        const std::string name = depth == 0 ? std::to_string(i + 1) : part + "." + std::to_string(i + 1);
        Entity(partHeaders, partBody, where, name, depth + 1);
      }
      return;
    }
    if (mediaType == "message/rfc822") {
      auto [inner, innerBody] = SplitEntity(body);
      // An attached message keeps the part number of the entity that holds it.
      Entity(inner, innerBody, where, part, depth + 1);
      return;
    }
    // An entity without a Content-Type counts as text, the default in MIME; images and other
    // attachments are skipped.
    if (!mediaType.empty() && !mediaType.starts_with("text/")) return;
    const std::string encoding = Lower(Trimmed(headers.Get("content-transfer-encoding")));
    std::string bytes;
    if (encoding == "quoted-printable") {
      bytes = FromQuotedPrintable(body);
    } else if (encoding == "base64") {
      bytes = FromBase64(body);
    } else {
      bytes.assign(body);
    }
    sink_.Piece(where + ", part " + part, ToUtf8(bytes, Parameter(type, "charset")) + "\n");
  }

  TextSink& sink_;
};

}  // namespace

// Collects input in text until a whole message is there, passes it on and erases it. A file that
// is not an mbox is one message and is held in memory until its end.
void ReadMail(ByteSource& source, TextSink& sink) {
  MailReader reader(sink);
  // Message by message: an mbox's messages each begin with a line "From "
  // after an empty line (or at the start).
  std::string text;
  std::size_t scanned = 0;  // lines before this are within the message
  std::uint64_t number = 0;
  bool ended = false;
  bool mbox = false;
  bool first = true;
  while (!sink.Stopped()) {
    if (!ended) {
      const std::size_t before = text.size();
      text.resize(before + ReadBytes);
      const std::size_t got = source.Read(text.data() + before, ReadBytes);
      text.resize(before + got);
      // Only a read of zero bytes is the end; a short read just means another round.
      ended = got == 0;
    }
    // "From " has five characters, so the decision waits for that many bytes, or for the end of a
    // shorter input.
    if (first && (text.size() >= 5 || ended)) {
      first = false;
      mbox = text.starts_with("From ");
      if (mbox) {
        scanned = text.find('\n');
        if (scanned == std::string::npos) scanned = text.size();
        text.erase(0, std::min(scanned + 1, text.size()));
        scanned = 0;
      }
    }
    if (mbox) {
      std::size_t next;
      while ((next = text.find("\n\nFrom ", scanned)) != std::string::npos) {
        // next + 1 keeps the newline that ends the message's last line. The view points into text,
        // so the message must be dealt with before the erase below.
        reader.Message(std::string_view(text).substr(0, next + 1), ++number);
        const std::size_t lineEnd = text.find('\n', next + 2);
        text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
        scanned = 0;
        if (sink.Stopped()) return;
      }
      // The separator has 7 characters and may be split between two reads, so the last 7 bytes are
      // searched again. With 100 bytes held, the next search starts at 93.
      scanned = text.size() > 7 ? text.size() - 7 : 0;
    }
    if (ended) break;
  }
  // The last message has no separator after it, so it is passed on here.
  if (!sink.Stopped() && !text.empty()) reader.Message(text, ++number);
}

}  // namespace talvenor::cli
