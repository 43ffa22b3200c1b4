// DosGetMessage: a numbered text from a system message file, with insertion strings.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>

#include "doscalls/message_file.h"
#include "os2.h"

using namespace os2::doscalls;

namespace {

// Message files are small; anything larger is not one.
constexpr std::uintmax_t kMaxMessageFile = 1 << 20;
constexpr ULONG kMaxInsertions = 9;

std::optional<std::string> ReadRegularFile(const std::filesystem::path &path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxMessageFile) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(contents).str();
}

// The first candidate that can be read is the message file; later ones are not tried
// for numbers it lacks.
std::optional<std::string> ReadMessageFile(PCSZ name) {
  for (const auto &candidate : MessageFileCandidates(name))
    if (auto contents = ReadRegularFile(candidate)) return contents;
  return std::nullopt;
}

APIRET GetMessage(PCHAR *pTable, ULONG cTable, PCHAR pBuf, ULONG cbBuf, ULONG msgnumber, PCSZ pszFile,
                  PULONG pcbMsg) {
  if (pBuf == nullptr || pcbMsg == nullptr || pszFile == nullptr || *pszFile == '\0')
    return ERROR_INVALID_PARAMETER;
  *pcbMsg = 0;
  if (cTable > kMaxInsertions) return ERROR_MR_INV_IVCOUNT;
  if (cTable > 0 && pTable == nullptr) return ERROR_INVALID_PARAMETER;
  for (ULONG i = 0; i < cTable; ++i)
    if (pTable[i] == nullptr) return ERROR_INVALID_PARAMETER;

  const auto file = ReadMessageFile(pszFile);
  if (!file) return ERROR_MR_UN_ACC_MSGF;
  auto text = FindMessage(*file, msgnumber);
  if (!text) return ERROR_MR_MID_NOT_FOUND;
  if (cTable > 0) text = InsertStrings(*text, std::span<const char *const>(pTable, cTable));

  // The text is not terminated, as on the platform; a terminator follows where room is.
  if (text->size() > cbBuf) {
    std::memcpy(pBuf, text->data(), cbBuf);
    *pcbMsg = cbBuf;
    return ERROR_MR_MSG_TOO_LONG;
  }
  std::memcpy(pBuf, text->data(), text->size());
  if (text->size() < cbBuf) pBuf[text->size()] = '\0';
  *pcbMsg = static_cast<ULONG>(text->size());
  return NO_ERROR;
}

}  // namespace

APIRET DosPutMessage(HFILE hfile, ULONG cbMsg, PCHAR pBuf) {
  if (pBuf == nullptr && cbMsg != 0) return ERROR_INVALID_PARAMETER;
  for (ULONG done = 0; done < cbMsg;) {
    ssize_t n = write(int(hfile), pBuf + done, cbMsg - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ERROR_INVALID_HANDLE;
    done += ULONG(n);
  }
  return NO_ERROR;
}

APIRET DosGetMessage(PCHAR *pTable, ULONG cTable, PCHAR pBuf, ULONG cbBuf, ULONG msgnumber, PCSZ pszFile,
                     PULONG pcbMsg) {
  try {
    return GetMessage(pTable, cTable, pBuf, cbBuf, msgnumber, pszFile, pcbMsg);
  } catch (const std::bad_alloc &) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
