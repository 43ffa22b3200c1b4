// fuzz-sources: platform/doscalls/message_file.cpp platform/doscalls/message.cpp
// The system message file is text anyone may edit: whatever it holds, every text read from
// it is one a message box can show as it stands (no header, comment or line-end characters
// of the file in it), writing the entries out again in the file's format reads them back
// the same, and DosGetMessage returns the first entry of a number, cut to the caller's
// buffer and never written past it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doscalls/message_file.h"
#include "os2.h"

using namespace os2::doscalls;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckText(std::string_view text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    Check(line.empty() || (line[0] != '@' && line[0] != '#'));
    Check(line.empty() || line.back() != '\r');
    if (end == std::string_view::npos) {
      Check(!line.empty() || text.empty());  // no blank line at the end
      return;
    }
    start = end + 1;
  }
}

std::string Serialize(const std::vector<MessageEntry> &entries) {
  std::string file = "# written again\n";
  for (const MessageEntry &e : entries) file += "@" + std::to_string(e.number) + "\n" + e.text + "\n\n";
  return file;
}

bool Same(const std::vector<MessageEntry> &a, const std::vector<MessageEntry> &b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].number != b[i].number || a[i].text != b[i].text) return false;
  return true;
}

// A file in a folder of its own, removed when the fuzzer ends.
struct MessageFile {
  std::string folder =
      (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/zarvix-message-fuzz-XXXXXX");
  std::string path = (mkdtemp(folder.data()) ? folder : (std::abort(), folder)) + "/oso001.msg";
  ~MessageFile() {
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
};

void WriteFile(const std::string &path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const MessageFile message;
  const std::string &path = message.path;
  if (size < 2) return 0;
  const ULONG bufferBytes = data[0];
  const unsigned pick = data[1];
  const std::string_view file(reinterpret_cast<const char *>(data + 2), size - 2);

  const std::vector<MessageEntry> entries = ParseMessageFile(file);
  for (const MessageEntry &e : entries) CheckText(e.text);
  Check(Same(ParseMessageFile(Serialize(entries)), entries));
  if (entries.empty()) return 0;

  // The first entry of a number wins, in the parser and in DosGetMessage.
  const ULONG number = entries[pick % entries.size()].number;
  const MessageEntry *first = nullptr;
  for (const MessageEntry &e : entries)
    if (!first && e.number == number) first = &e;
  const std::optional<std::string> found = FindMessage(file, number);
  Check(found && *found == first->text);

  WriteFile(path, file);
  const char *insertions[] = {"<one>", "%1"};
  const std::string expected = InsertStrings(first->text, insertions);
  std::unique_ptr<char[]> buffer(new char[bufferBytes ? bufferBytes : 1]);
  ULONG length = 0xFFFFFFFF;
  PCHAR table[] = {const_cast<PCHAR>(insertions[0]), const_cast<PCHAR>(insertions[1])};
  const APIRET rc = DosGetMessage(table, 2, buffer.get(), bufferBytes, number, path.c_str(), &length);
  Check(length <= bufferBytes);
  Check(std::memcmp(buffer.get(), expected.data(), length) == 0);
  if (expected.size() <= bufferBytes) {
    Check(rc == NO_ERROR && length == expected.size());
  } else {
    Check(rc == ERROR_MR_MSG_TOO_LONG && length == bufferBytes);
  }
  return 0;
}
