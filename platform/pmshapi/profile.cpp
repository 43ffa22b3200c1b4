// The user profile calls: PrfQueryProfileData, PrfQueryProfileSize, PrfWriteProfileData
// on the user profile (HINI_USERPROFILE, or HINI_PROFILE, which finds the same entries:
// there is no system profile here). A null key names the list of an application's keys,
// a null application the list of applications, as on the platform.
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "os2.h"
#include "pmshapi/profile_store.h"
#include "pmshapi/profile_text.h"

using namespace os2::pmshapi;

namespace {

// No entry the program writes comes near this; a larger one is refused, not stored.
constexpr ULONG kMaxValue = 1 << 20;

bool IsUserProfile(HINI hini) { return hini == HINI_USERPROFILE || hini == HINI_PROFILE; }

ProfileText CurrentProfile() {
  const auto folder = ProfileFolder();
  if (!folder) return {};
  ProfileFile file = ReadProfileFile(*folder / kProfileFileName);
  return ParseProfile(file.state == ProfileRead::kContents ? file.contents : std::string());
}

// Names as a list: each ends with a zero, and one more zero ends the list.
std::vector<BYTE> NameList(const std::vector<std::string> &names) {
  std::vector<BYTE> list;
  for (const auto &name : names) {
    list.insert(list.end(), name.begin(), name.end());
    list.push_back(0);
  }
  list.push_back(0);
  return list;
}

// What a query names: an entry's value, or a list of names.
std::optional<std::vector<BYTE>> Lookup(HINI hini, PCSZ pszApp, PCSZ pszKey) {
  if (!IsUserProfile(hini)) return std::nullopt;
  const ProfileText profile = CurrentProfile();
  if (pszApp == nullptr) {
    auto applications = ApplicationNames(profile);
    if (applications.empty()) return std::nullopt;
    return NameList(applications);
  }
  if (pszKey == nullptr) {
    auto keys = KeyNames(profile, pszApp);
    if (keys.empty()) return std::nullopt;
    return NameList(keys);
  }
  return FindEntry(profile, pszApp, pszKey);
}

bool Edit(std::string &contents, PCSZ pszApp, PCSZ pszKey, const BYTE *data, ULONG length) {
  ProfileText profile = ParseProfile(contents);
  if (pszKey == nullptr)
    RemoveApplication(profile, pszApp);
  else if (data == nullptr)
    RemoveEntry(profile, pszApp, pszKey);
  else
    SetEntry(profile, pszApp, pszKey, std::span<const BYTE>(data, length));
  std::string after = SerializeProfile(profile);
  // A profile's cut-off last line goes with any rewrite, even one that changes nothing else.
  if (after == contents) return false;
  contents = std::move(after);
  return true;
}

// Allocation failures end as FALSE: nothing is thrown across the platform's calls.
template <typename Fn>
BOOL Guarded(Fn fn) {
  try {
    return fn() ? TRUE : FALSE;
  } catch (const std::exception &) {
    return FALSE;
  }
}

}  // namespace

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  if (pulReqLen == nullptr) return FALSE;
  return Guarded([&] {
    const auto value = Lookup(hini, pszApp, pszKey);
    if (!value) return false;
    *pulReqLen = static_cast<ULONG>(value->size());
    return true;
  });
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength) {
  if (pulBufferLength == nullptr) return FALSE;
  return Guarded([&] {
    const auto value = Lookup(hini, pszApp, pszKey);
    // A value that does not fit cannot be read whole: it is not handed out in part.
    if (!value || value->size() > *pulBufferLength) return false;
    if (!value->empty()) {
      if (pBuffer == nullptr) return false;
      std::memcpy(pBuffer, value->data(), value->size());
    }
    *pulBufferLength = static_cast<ULONG>(value->size());
    return true;
  });
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cchDataLen) {
  if (!IsUserProfile(hini) || pszApp == nullptr || !ValidApplicationName(pszApp)) return FALSE;
  if (pszKey != nullptr && !ValidKeyName(pszKey)) return FALSE;
  if (pData != nullptr && cchDataLen > kMaxValue) return FALSE;
  const auto *data = static_cast<const BYTE *>(pData);
  return Guarded([&] {
    return UpdateProfileFile(
        [&](std::string &contents) { return Edit(contents, pszApp, pszKey, data, cchDataLen); });
  });
}
