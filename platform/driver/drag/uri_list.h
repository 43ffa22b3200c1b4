// The files of a text/uri-list, as a file manager offers them to a drop: each local
// file:// URI decoded into its full path. Shared by the drivers that take drops.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os2drv {

// The full paths of the local files in a text/uri-list, in its order. A URI is local when
// its scheme is file and its host is empty, "localhost" or thisHost (any case). Lines
// starting with '#' are comments. A URI is left out when it is not local, its path is not
// absolute, a percent escape is not two hexadecimal digits, or it decodes to a NUL.
std::vector<std::string> LocalFilesOfUriList(std::string_view text, std::string_view thisHost);

// This machine's host name, as a file URI may name it; empty when it has none.
std::string ThisHostName();

}  // namespace os2drv
