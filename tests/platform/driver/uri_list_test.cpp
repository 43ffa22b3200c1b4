// The files a drop offers: which URIs of a text/uri-list are local files, and their paths.
#include <gtest/gtest.h>

#include "driver/drag/uri_list.h"

namespace {

using os2drv::LocalFilesOfUriList;
using Paths = std::vector<std::string>;

struct UriCase {
  const char *list;
  Paths files;
};

TEST(UriList, LocalFilesAreDecodedAndOthersLeftOut) {
  const UriCase cases[] = {
      {"file:///home/u/a.img\r\n", {"/home/u/a.img"}},
      {"file:///home/u/a.img", {"/home/u/a.img"}},  // no line end after the last
      {"file:///a%20b/c%C3%A9.img\r\n", {"/a b/c\xC3\xA9.img"}},
      {"file://localhost/x.img\r\nFILE://LocalHost/y.img\r\n", {"/x.img", "/y.img"}},
      {"file://myhost/x.img\r\n", {"/x.img"}},  // this machine's name
      {"file://MYHOST/x.img\r\n", {"/x.img"}},
      {"file://otherhost/x.img\r\n", {}},  // a file of another machine
      {"file:/short/form.img\n", {"/short/form.img"}},
      {"# a comment\r\n\r\nfile:///one\r\nhttp://example.com/two\r\nfile:///three\r\n", {"/one", "/three"}},
      {"file:///bad%2\r\n", {}},  // escape cut short
      {"file:///bad%\r\n", {}},
      {"file:///bad%zz\r\n", {}},      // not hexadecimal
      {"file:///nul%00byte\r\n", {}},  // decodes to a NUL
      {"file://\r\n", {}},
      {"file:relative/path\r\n", {}},
      {"file:///a%2Fb\r\n", {"/a/b"}},
      {"smb://server/share/x.img\r\n", {}},
      {"", {}},
  };
  for (const UriCase &c : cases) EXPECT_EQ(LocalFilesOfUriList(c.list, "myhost"), c.files) << c.list;
}

TEST(UriList, WithoutAHostNameOnlyEmptyAndLocalhostAreLocal) {
  EXPECT_EQ(LocalFilesOfUriList("file://myhost/x\r\nfile:///y\r\n", ""), Paths{"/y"});
}

TEST(UriList, ThisHostNameIsTheMachinesOwn) {
  std::string name = os2drv::ThisHostName();
  if (name.empty()) GTEST_SKIP() << "this machine has no host name";
  EXPECT_EQ(LocalFilesOfUriList("file://" + name + "/z\r\n", name), Paths{"/z"});
}

}  // namespace
