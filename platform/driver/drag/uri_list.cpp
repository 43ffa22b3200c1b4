/*
 * Splits dropped text into lines, trims them, and turns those naming a file on this machine into
 * decoded paths. LocalFilesOfUriList drives the work: LocalPath checks and strips the scheme and
 * host, then Decode resolves the percent escapes in what is left. A line that fails a step is
 * skipped and the next one is still read. Nothing is kept between calls.
 */
#include "driver/drag/uri_list.h"

#include <unistd.h>

#include <cctype>

namespace os2drv {

namespace {

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower is defined only for unsigned char values and EOF, hence the casts for bytes above
  // 0x7F.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent escapes decoded; false on a malformed escape or a NUL.
bool Decode(std::string_view in, std::string *out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '%') {
      // Both digits must lie inside the text: for "%4", i + 2 equals the size, 2, and the escape
      // is refused.
      if (i + 2 >= in.size()) return false;
      int high = HexDigit(in[i + 1]), low = HexDigit(in[i + 2]);
      if (high < 0 || low < 0) return false;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Tested after decoding, so "%00" is refused like a raw NUL.
    if (c == '\0') return false;
    out->push_back(c);
  }
  return true;
}

// The path of one URI, or false when it is no local file.
bool LocalPath(std::string_view uri, std::string_view thisHost, std::string *path) {
  constexpr std::string_view kScheme = "file:";
  if (uri.size() < kScheme.size() || !SameWord(uri.substr(0, kScheme.size()), kScheme)) return false;
  std::string_view rest = uri.substr(kScheme.size());
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    // "//localhost/tmp/a%20b" splits into host "localhost" and "/tmp/a%20b", which decodes to
    // "/tmp/a b". "file:/tmp/a" has no host part and skips this block.
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !SameWord(host, "localhost") && (thisHost.empty() || !SameWord(host, thisHost)))
      return false;
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with("/")) return false;
  return Decode(rest, path);
}

}  // namespace

std::vector<std::string> LocalFilesOfUriList(std::string_view text, std::string_view thisHost) {
  std::vector<std::string> files;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; the rest of the text is then consumed and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string path;
    if (LocalPath(line, thisHost, &path)) files.push_back(std::move(path));
  }
  return files;
}

std::string ThisHostName() {
  // One byte less than the buffer is offered, so the zeroed last byte still ends a truncated name.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace os2drv
