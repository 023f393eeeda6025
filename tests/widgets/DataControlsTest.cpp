// The data-aware controls over a memory data set: they follow its state, moves and outside
// changes, write what the clerk types, keep to their typing rules, hold back a half-typed
// date from a save, and the grid prints as a paged table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>

#include "base/Clock.h"
#include "store/DbfDataSet.h"
#include "store/MemoryDataSet.h"
#include "tests/support/ForeignCell.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFolder.h"
#include "widgets/ClearButton.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBText.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"
#include "widgets/GridPrinter.h"

namespace orq::widgets {
namespace {

using store::DataSetState;
using store::FieldKind;

class DataControls : public ::testing::Test {
 protected:
  void SetUp() override {
    provinces.open();
    for (auto [code, name] : {std::pair{1, "ALDORIA"}, std::pair{2, "BRESCANIA"}}) add(provinces, {code, name});
    people.open();
    add(people, {"GOMEZ", 30, QDate(1990, 5, 17), true, 1});
    add(people, {"LUNARDI", 41, QVariant(), false, 2});
    people.first();
  }

  static void add(store::DataSet& ds, const QVariantList& values) {
    ds.insert();
    for (int i = 0; i < values.size(); ++i) ds.fields()[size_t(i)]->setValue(values[i]);
    ds.post();
  }

  test::ScriptedPrompter prompter;
  store::MemoryDataSet provinces{"prov", {{"C_PROV", FieldKind::Integer, 0}, {"X_PROV", FieldKind::String, 20}}};
  store::MemoryDataSet people{"people",
                              {{"X_APE1", FieldKind::String, 15},
                               {"N_EDAD", FieldKind::Integer, 0},
                               {"F_NAC", FieldKind::Date, 0},
                               {"M_MENOR", FieldKind::Boolean, 0},
                               {"C_PROV", FieldKind::Integer, 0}}};
};

TEST_F(DataControls, FollowTheDataSetAndWriteOnlyWhileEditing) {
  DBEdit name(people, "X_APE1", prompter);
  DBDateEdit born(people, "F_NAC", prompter);
  DBCheckBox minor("Menor de 16", people, "M_MENOR", prompter);
  DBLookupCombo province(people, "C_PROV", {provinces, "C_PROV", "X_PROV"}, prompter);
  DBText provinceName(people, "C_PROV", {provinces, "C_PROV", "X_PROV"}, prompter);
  ClearButton clear(people, "C_PROV", prompter);

  const auto shows = [&](const char* surname, const char* date, bool flag, const char* provinceText) {
    EXPECT_EQ(name.text(), surname);
    EXPECT_EQ(born.text(), date);
    EXPECT_EQ(minor.isChecked(), flag);
    EXPECT_EQ(province.currentText(), provinceText);
    EXPECT_EQ(provinceName.text(), provinceText);
  };
  shows("GOMEZ", "17/05/1990", true, "ALDORIA");
  EXPECT_TRUE(name.isReadOnly());
  EXPECT_FALSE(clear.isEnabled());
  people.next();
  shows("LUNARDI", "//", false, "BRESCANIA");

  // An outside change (answer processing editing the record under the window) shows at once.
  people.edit();
  EXPECT_FALSE(name.isReadOnly());
  EXPECT_TRUE(clear.isEnabled());
  people["X_APE1"].setValue("LUNARDI ROCA");
  people["C_PROV"].setValue(1);
  shows("LUNARDI ROCA", "//", false, "ALDORIA");

  QTest::keyClick(&name, Qt::Key_End);
  QTest::keyClicks(&name, "S");
  QTest::keyClick(&born, Qt::Key_Home);
  QTest::keyClicks(&born, "01021985");
  clear.click();
  EXPECT_EQ(people["X_APE1"].asString(), "LUNARDI ROCAS");
  EXPECT_EQ(people["F_NAC"].asDate(), QDate(1985, 2, 1));
  EXPECT_TRUE(people["C_PROV"].isNull());
  EXPECT_EQ(province.currentIndex(), -1);
  people.cancel();
  shows("LUNARDI", "//", false, "BRESCANIA");
  EXPECT_TRUE(name.isReadOnly());

  people.close();
  shows("", "//", false, "");
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(DataControls, EditsKeepToTheirTypingRules) {
  struct Case {
    const char* field;
    EditOptions options;
    const char* typed;
    QVariant stored;
  } cases[] = {
      {"X_APE1", {.upperCase = true}, "o'brien muñoz y sus hermanos", "O'BRIEN MUÑOZ Y"},  // 15, the width
      {"X_APE1", {}, "Gomez", "Gomez"},
      {"X_APE1", {.maxLength = 3}, "GOMEZ", "GOM"},
      {"N_EDAD", {}, "4a2-", 42},
      {"X_APE1", {.digitsOnly = true}, "30a11b", "3011"},
  };
  people.edit();
  for (const Case& c : cases) {
    DBEdit edit(people, c.field, prompter, c.options);
    edit.clear();
    // Key by key with its text, as a keyboard sends them (also "ñ").
    for (const QChar typed : QString(c.typed)) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
      QApplication::sendEvent(&edit, &press);
    }
    EXPECT_EQ(people[c.field].value(), c.stored) << c.typed;
  }
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(DataControls, AHalfTypedDateIsNoValueAndStopsTheSave) {
  DBDateEdit born(people, "F_NAC", prompter);
  DataNavigator navigator(people, prompter);
  people.edit();
  born.clear();
  QTest::keyClick(&born, Qt::Key_Home);
  QTest::keyClicks(&born, "31022024");
  EXPECT_EQ(people["F_NAC"].asDate(), QDate(1990, 5, 17));  // nothing written
  navigator.click(NavigatorButton::Post);
  EXPECT_EQ(prompter.shown, std::vector<std::string>{"ORQ - Regional: '31/02/2024' no es una fecha válida"});
  EXPECT_EQ(people.state(), DataSetState::Edit);

  born.clear();
  QTest::keyClick(&born, Qt::Key_Home);
  QTest::keyClicks(&born, "29022024");
  navigator.click(NavigatorButton::Post);
  EXPECT_EQ(people.state(), DataSetState::Browse);
  EXPECT_EQ(people["F_NAC"].asDate(), QDate(2024, 2, 29));
  EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST_F(DataControls, ListsFollowTheirRowsAndWriteTheChosenKey) {
  DBLookupCombo province(people, "C_PROV", {provinces, "C_PROV", "X_PROV"}, prompter);
  ASSERT_EQ(province.count(), 2);
  add(provinces, {3, "CORVALIA"});  // a row added in another window
  ASSERT_EQ(province.count(), 3);
  EXPECT_EQ(province.currentText(), "ALDORIA");  // still the record's province

  people.edit();
  people["C_PROV"].setValue(9);  // a key no row has
  EXPECT_EQ(province.currentIndex(), -1);
  province.setCurrentIndex(2);
  emit province.activated(2);
  EXPECT_EQ(people["C_PROV"].asInteger(), 3);
}

// Another dBase program wrote "ab12" into the province number of the second body: the grid
// paints that row's cells empty and the others as they are; the body list leaves it out.
TEST(ForeignRecord, AGridPaintsARecordThatCannotBeReadEmptyAndAListLeavesItOut) {
  test::TempFolder folder;
  dbf::Table::create(folder / "org.DBF", {dbf::DbfLevel::DBase4,
                                          {{"C_ORG", dbf::FieldType::Numeric, 4, 0},
                                           {"X_ORG", dbf::FieldType::Character, 40, 0},
                                           {"C_PROV", dbf::FieldType::Numeric, 4, 0}},
                                          {}});
  {
    dbf::Table org(folder / "org.DBF", dbf::OpenMode::Shared);
    for (double body : {1.0, 2.0, 3.0}) org.append({body, "JUZGADO " + std::to_string(int(body)), 1.0});
  }
  test::writeForeignCell(folder / "org.DBF", 2, "C_PROV", "ab12");
  store::DbfDataSet org("org", folder.path(), "org.DBF");
  org.open();
  test::ScriptedPrompter prompter;
  DataGrid grid(org, {{"C_ORG", "Código", 0}, {"X_ORG", "Organismo", 0}, {"C_PROV", "Provincia", 0}}, prompter);
  grid.resize(400, 200);
  grid.show();
  EXPECT_NO_THROW(grid.grab());
  const auto cell = [&](int row, int column) { return grid.model()->data(grid.model()->index(row, column)); };
  EXPECT_EQ(cell(0, 1).toString(), "JUZGADO 1");
  EXPECT_FALSE(cell(1, 1).isValid());
  EXPECT_FALSE(cell(1, 2).isValid());
  EXPECT_EQ(cell(2, 1).toString(), "JUZGADO 3");

  store::MemoryDataSet request{"ped", {{"C_ORG", FieldKind::Integer, 0}}};
  request.open();
  DBLookupCombo bodies(request, "C_ORG", {org, "C_ORG", "X_ORG"}, prompter);
  EXPECT_EQ(bodies.count(), 2);
  EXPECT_EQ(prompter.shown, std::vector<std::string>{});
}

TEST_F(DataControls, GridPrintsAPagedTableWithItsHeader) {
  Clock::set(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  for (int i = 0; i < 150; ++i) add(people, {QString("APELLIDO%1").arg(i, 3, 10, QChar('0')), 20 + i % 50, QVariant(), false, 1});
  DataGrid grid(people, {{"X_APE1", "Apellido", 0}, {"N_EDAD", "Edad", 0}, {"F_NAC", "Fecha de Nacimiento", 0}}, prompter);
  test::TempFolder folder;
  const QString pdf = QString::fromStdString((folder / "grid.pdf").string());
  int pages = 0;
  {
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    pages = printGrid(writer, *grid.model(), {.title = "ORQ - Regional REGIONAL ALDORIA NORTE - Informe de Pedidos"});
  }
  Clock::set(std::nullopt);
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  // 152 lines of 8-point text on A4 take more than one page and fewer than four.
  EXPECT_GE(pages, 2);
  EXPECT_LE(pages, 3);
  EXPECT_EQ(printed.count("ORQ - Regional REGIONAL ALDORIA NORTE - Informe de Pedidos"), pages);
  EXPECT_EQ(printed.count("10/03/2026"), pages);
  EXPECT_EQ(printed.count("Fecha de Nacimiento"), pages);
  for (int page = 1; page <= pages; ++page) EXPECT_TRUE(printed.contains(QString("Page: %1").arg(page)));
  EXPECT_TRUE(printed.contains("17/05/1990"));
  EXPECT_TRUE(printed.contains("APELLIDO000"));
  EXPECT_TRUE(printed.contains("APELLIDO149"));
}

}  // namespace
}  // namespace orq::widgets
