// Case-insensitive file names in the program folder.
#include <gtest/gtest.h>

#include "base/FolderFile.h"
#include "tests/support/TempFolder.h"

namespace orq {
namespace {

TEST(FolderFile, FindsAnExistingFileWhateverItsCase) {
  test::TempFolder folder;
  test::writeFile(folder / "PED.DBF", "x");
  EXPECT_EQ(folderFile(folder.path(), "ped.dbf"), folder / "PED.DBF");
  EXPECT_EQ(folderFile(folder / "Ped.Dbf"), folder / "PED.DBF");
  EXPECT_EQ(folderFile(folder.path(), "pedp.dbf"), folder / "pedp.dbf");  // new files keep the spelling given
}

TEST(FolderFile, PrefersTheExactSpelling) {
  test::TempFolder folder;
  test::writeFile(folder / "out.bmp", "a");
  test::writeFile(folder / "OUT.BMP", "b");
  EXPECT_EQ(folderFile(folder.path(), "OUT.BMP"), folder / "OUT.BMP");
  EXPECT_EQ(folderFile(folder.path(), "out.bmp"), folder / "out.bmp");
}

}  // namespace
}  // namespace orq
