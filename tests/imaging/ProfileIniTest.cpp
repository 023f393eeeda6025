// Windows-style INI files as offices and live-scan equipment write them: what a value reads
// as, and what setting one leaves of the other lines.
#include <gtest/gtest.h>

#include "imaging/livescan/ProfileIni.h"
#include "tests/support/TempFolder.h"

namespace orq::imaging::test {
namespace {

using orq::test::readFile;
using orq::test::writeFile;

TEST(ProfileIni, ReadsValuesAsWindowsDoes) {
  orq::test::TempFolder folder;
  writeFile(folder / "a.ini",
            "; Titulo=comentario\r\n"
            "[ Config ]\r\n"
            "Path = C:\\LiveScanIB\\\r\n"
            "Titulo=\"Lector \"\r\n"
            "titulo=segundo\r\n"
            "Vacio=\r\n"
            "[Otra]\r\n"
            "Nombre=otra\r\n"
            "Se\xf1" "al=\xf1" "and\xfa\r\n");
  const auto ini = ProfileIni::read(folder / "a.ini");
  ASSERT_TRUE(ini);
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"config", "PATH", "C:\\LiveScanIB\\"},  // a trailing backslash is part of the value
      {"Config", "Titulo", "Lector "},         // quotes keep the blank; the first line wins
      {"Config", "Vacio", ""},
      {"Config", "Nombre", ""},                // another section's key
      {"Config", "; Titulo", ""},              // a comment is no key
      {"Otra", "Señal", "ñandú"},              // Windows-1252 text
      {"Falta", "Titulo", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ini->value(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(ProfileIni, FilesThatAreNotTextAreNotRead) {
  orq::test::TempFolder folder;
  writeFile(folder / "nul.ini", std::string("[Config]\r\nTitulo=a\0b\r\n", 22));
  writeFile(folder / "grande.ini", "[Config]\r\nTitulo=a\r\n" + std::string(ProfileIni::kLargestFile, ';'));
  std::filesystem::create_directory(folder / "carpeta.ini");
  for (const char* name : {"nul.ini", "grande.ini", "carpeta.ini", "falta.ini"})
    EXPECT_FALSE(ProfileIni::read(folder / name)) << name;
}

TEST(ProfileIni, SettingAValueKeepsEveryOtherLine) {
  orq::test::TempFolder folder;
  writeFile(folder / "a.ini", "; nota\n[config]\nPathLiveScan=viejo\n\n[Otra]\nClave=1\n");
  auto ini = ProfileIni::read(folder / "a.ini");
  ASSERT_TRUE(ini);
  ini->setValue("Config", "PathLiveScan", "C:\\Nuevo\\");
  ini->setValue("Config", "LiveScanIni", "Demo.INI\r\n[Otra]");  // a line break cannot start a line
  ini->setValue("Nueva", "Clave", "ñ");
  ASSERT_TRUE(ini->write(folder / "a.ini"));
  EXPECT_EQ(readFile(folder / "a.ini"),
            "; nota\r\n[config]\r\nPathLiveScan=C:\\Nuevo\\\r\nLiveScanIni=Demo.INI  [Otra]\r\n\r\n[Otra]\r\nClave=1\r\n"
            "[Nueva]\r\nClave=\xf1\r\n");
  // A character Windows-1252 lacks is not written, and the file stays as it was.
  ini->setValue("Config", "PathLiveScan", "Ω");
  EXPECT_FALSE(ini->write(folder / "a.ini"));
  EXPECT_EQ(ProfileIni::read(folder / "a.ini")->value("Config", "PathLiveScan"), "C:\\Nuevo\\");
}

}  // namespace
}  // namespace orq::imaging::test
