// The file dialog's template (platform/resources/stand_in.rc) and its items.
#pragma once

namespace os2win::filedlg {

constexpr unsigned long kFileDialogId = 256;
constexpr unsigned long kFileNameField = 258;
constexpr unsigned long kFileList = 259;
constexpr unsigned long kFolderList = 260;
constexpr unsigned long kTypeFilter = 261;
constexpr unsigned long kFolderText = 264;
constexpr unsigned long kReasonText = 265;

}  // namespace os2win::filedlg
