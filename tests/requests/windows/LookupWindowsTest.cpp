// The windows around the request windows: finding a request, the request query, the
// official-request list with its print, the body list and body maintenance.
#include <QApplication>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>

#include "tests/requests/windows/WindowsFixture.h"
#include "tests/support/TempFolder.h"
#include "widgets/DocumentsFolder.h"

namespace orq::requests::test {
namespace {

const std::string kNoResult = "ORQ - Regional: Disculpe, no se encontraron pedidos\rque cumplan las condiciones";
const std::string kNotFound = "ORQ - Regional: Lo siento, no se ha encontrado el pedido";

// Searches every descendant of the window and returns the first radio button whose caption matches
// exactly, mnemonic ampersand included, as in "&Sin Enviar". It throws with the caption in the
// message, so a renamed choice fails the test instead of silently clicking nothing.
QRadioButton& radio(QWidget& window, const QString& caption) {
  for (QRadioButton* choice : window.findChildren<QRadioButton*>())
    if (choice->text() == caption) return *choice;
  throw std::runtime_error("no choice " + caption.toStdString());
}

using LookupWindows = WindowsTest;

// The find window searches the table of the window whose "&Buscar" opened it: ped for the official
// window and pedp for the personal one. Six cases cover each criterion on both tables, with hits
// and misses.
TEST_F(LookupWindows, FindWorksOnTheTableOfTheWindowThatOpensIt) {
  // Only official 3 carries a case number, and both tables have a FERRANTE at 3. So a case-number
  // search on the personal table must fail, while a surname search succeeds on either table.
  plantOfficial(3, {{"N_CAUSA", std::string("12/2026")}, {"X_APE1", std::string("FERRANTE")}});
  plantOfficial(4);
  plantPersonal(3, {{"X_APE1", std::string("FERRANTE")}});
  plantPersonal(4);
  TFbped& find = *windows.BPed;
  struct Case {
    bool personal;
    const char* criterion;
    const char* field;
    const char* typed;
    double foundNumber;  // 0: not found
  } cases[] = {
      {false, "Número de Causa", "causa", "12/2026", 3},
      {false, "Apellido", "apellido", "ferrante", 3},
      {false, "Código de Pedido", "codigo", "77", 0},
      {true, "Número de Causa", "causa", "12/2026", 0},  // personal requests have no case number
      {true, "Apellido", "apellido", "Ferrante", 3},
      {true, "Código de Pedido", "codigo", "4", 4},
  };
  for (const Case& c : cases) {
    store::DataSet& table = c.personal ? *dm.pedp : *dm.ped;
    // Parking the cursor on the last row (4) proves a hit actually moved it. For example,
    // "ferrante" must bring the official cursor from 4 back to 3.
    table.last();
    shown().clear();
    bool stayedOpen = false;
    // The clerk runs while the find dialog is open modally. stayedOpen is read before the dialog
    // returns, because a hit closes the window and a miss leaves it open.
    clerk = [&](QDialog&) {
      radio(find, c.criterion).click();
      // Choosing a criterion must enable its field before anything can be typed into it.
      EXPECT_TRUE(control(find, c.field).isEnabled());
      type(find, c.field, c.typed);
      button(find, "&Buscar").click();
      stayedOpen = find.isVisible();
    };
    // The cast gives both branches of the conditional the same QWidget& type, because the two
    // request windows have different classes.
    button(c.personal ? static_cast<QWidget&>(*windows.PedP) : *windows.Ped, "&Buscar").click();
    if (c.foundNumber > 0) {
      EXPECT_FALSE(stayedOpen) << c.typed;
      EXPECT_EQ(table["C_PED"].asFloat(), c.foundNumber) << c.typed;
      // A hit shows no message at all; only a miss shows kNotFound.
      EXPECT_TRUE(shown().empty()) << c.typed;
    } else {
      EXPECT_TRUE(stayedOpen) << c.typed;
      EXPECT_EQ(shown(), std::vector<std::string>{kNotFound}) << c.typed;
    }
  }
}

TEST_F(LookupWindows, RequestQueryBySearchKindAndItsRefusals) {
  plantOfficial(5, {{"X_APE1", std::string("GOMEZ")}, {"X_NOM1", std::string("ANSELMO")}, {"N_DOC", 20111333.0}});
  plantOfficial(6, {{"X_APE1", std::string("GOMEZ")}, {"X_NOM1", std::string("BRUNO")}});
  plantPersonal(5, {{"X_APE1", std::string("GOMEZ")}, {"N_DOC", 30111222.0}});
  TFConsulta& query = *windows.Consulta;
  store::DataSet& found = *dm.qConsulta;
  // Selects the page and table, then empties all seven boxes so text from an earlier call cannot
  // narrow this search. It returns the row count, or -1 when qConsulta is not active, meaning no
  // query ran at all.
  const auto search = [&](int page, const char* table, std::initializer_list<std::pair<const char*, const char*>> typed) {
    query.Pages().setCurrentIndex(page);
    radio(query, table).click();
    for (const char* name : {"codigo", "x_ape1", "x_ape2", "x_nom1", "x_nom2", "x_nom3", "documento"})
      control<QLineEdit>(query, name).clear();
    for (const auto& [field, text] : typed) type(query, field, text);
    shown().clear();
    button(query, "&Buscar").click();
    return found.active() ? found.recordCount() : -1;
  };
  // Two officials are named GOMEZ (5 and 6). Adding the first name "anselmo" in lower case narrows
  // the result to 5 alone.
  EXPECT_EQ(search(1, "Oficiales", {{"x_ape1", "gomez"}}), 2);
  EXPECT_EQ(search(1, "Oficiales", {{"x_ape1", "gomez"}, {"x_nom1", "anselmo"}}), 1);
  EXPECT_EQ(found["C_PED"].asInteger(), 5);
  // Column 9 shows the planted document number 20111333.0 as the integer text "20111333", with no
  // decimals.
  EXPECT_EQ(query.Grid().model()->data(query.Grid().model()->index(0, 9), Qt::DisplayRole).toString(), "20111333");
  // The quotes are matched as part of the surname, so nothing matches and kNoResult appears rather
  // than every row.
  EXPECT_EQ(search(1, "Oficiales", {{"x_ape1", "x\" OR \"1\"=\"1"}}), 0);  // a whole value, never SQL
  EXPECT_EQ(shown(), std::vector<std::string>{kNoResult});
  EXPECT_EQ(search(2, "Personales", {{"documento", "30111222"}}), 1);
  EXPECT_EQ(search(0, "Personales", {{"codigo", "5"}}), 1);
  EXPECT_TRUE(shown().empty());

  // Code 0 or no code runs nothing.
  for (const char* code : {"0", ""}) {
    EXPECT_EQ(search(0, "Oficiales", {{"codigo", code}}), -1) << code;
    EXPECT_EQ(shown(), std::vector<std::string>{kNoResult}) << code;
  }
  // The engine refuses a names search with no name and a document search of aliases.
  for (auto [page, table] : {std::pair{1, "Oficiales"}, std::pair{2, "Supuestos"}}) {
    EXPECT_EQ(search(page, table, {{"documento", "1"}}), -1);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].rfind("ORQ - Regional: ", 0), 0u);
    EXPECT_NE(shown()[0], kNoResult);
    EXPECT_EQ(shown()[1], kNoResult);
  }
  // A code too large for an integer is refused by the conversion.
  EXPECT_EQ(search(0, "Oficiales", {{"codigo", "99999999999"}}), -1);
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: '99999999999' no es un valor entero válido"});

  // Enter in the code field searches once and empties it for the next code; a release
  // whose press went elsewhere (to the message box it closed) does nothing.
  auto& code = control<QLineEdit>(query, "codigo");
  type(query, "codigo", "7");
  shown().clear();
  // No request 7 exists, so the Enter shows kNoResult and empties the box ready for the next code.
  pressEnter(code);
  EXPECT_EQ(shown(), std::vector<std::string>{kNoResult});
  EXPECT_TRUE(code.text().isEmpty());
  type(query, "codigo", "5");
  // A bare key release, with no press seen by the box, must neither search nor clear: the text
  // stays "5" and the earlier message remains the only one.
  QTest::keyRelease(&code, Qt::Key_Return);
  EXPECT_EQ(code.text(), "5");
  EXPECT_EQ(shown().size(), 1u);
  // A full Enter with "5" moves qConsulta to request 5 and adds no message, so the count stays at
  // 1.
  pressEnter(code);
  EXPECT_EQ(found["C_PED"].asInteger(), 5);
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(LookupWindows, ViewingFromTheQueryOpensExactlyTheRequestsWindow) {
  plantOfficial(5, {{"X_APE1", std::string("GOMEZ")}});
  plantPersonal(5, {{"X_APE1", std::string("GOMEZ")}});
  plantOfficial(8, {{"X_APE1", std::string("ALBA")}});
  dm.ped->first();
  dm.pedp->first();
  TFConsulta& query = *windows.Consulta;
  query.Pages().setCurrentIndex(0);
  shown().clear();
  // Before any search the grid is empty, so viewing shows a refusal and opens no window.
  query.VerPedido();
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: No hay pedido para visualizar"});

  struct Case {
    const char* table;
    const char* window;
  } cases[] = {{"Oficiales", "Pedido Oficial de Antecedentes"},
               {"Personales", "Pedido Personal de Antecedentes"}};
  for (const Case& c : cases) {
    radio(query, c.table).click();
    type(query, "codigo", "5");
    button(query, "&Buscar").click();
    opened.clear();
    // The signal is emitted directly on row 0 rather than simulating a mouse. opened must then
    // hold exactly one title: the window for that table.
    emit query.Grid().doubleClicked(query.Grid().model()->index(0, 0));
    EXPECT_EQ(opened, std::vector<std::string>{c.window}) << c.table;
  }
  // Each table is left on request 5, found by its own query.
  EXPECT_EQ((*dm.ped)["C_PED"].asInteger(), 5);
  EXPECT_EQ((*dm.pedp)["C_PED"].asInteger(), 5);

  // An alias opens its official request.
  dm.ped->first();
  ASSERT_TRUE(dm.ped->findKey({8}));
  dm.sup->insert();
  (*dm.sup)["X_APE1"].setValue("ALBAS");
  (*dm.sup)["X_NOM1"].setValue("TERESA");
  dm.sup->post();
  // Moving back to the first request (5) means landing on 8 at the end can only come from "&Ver
  // Pedido".
  dm.ped->first();
  radio(query, "Supuestos").click();
  query.Pages().setCurrentIndex(1);
  type(query, "x_ape1", "albas");
  button(query, "&Buscar").click();
  opened.clear();
  button(query, "&Ver Pedido").click();
  EXPECT_EQ(opened, std::vector<std::string>{"Pedido Oficial de Antecedentes"});
  EXPECT_EQ((*dm.ped)["C_PED"].asInteger(), 8);
}

TEST_F(LookupWindows, OfficialListShowsEachSendingStateAndPrintsIt) {
  plantOfficial(1);
  plantOfficial(2, {{"M_ENVIADO", true}});
  plantOfficial(3, {{"M_ENVIADO", true}, {"M_CONTESTA", true}});
  plantOfficial(4, {{"M_ENVIADO", std::monostate{}}});
  plantOfficial(5, {{"M_CONTESTA", std::monostate{}}});
  plantOfficial(6, {{"M_ENVIADO", true}, {"M_CONTESTA", std::monostate{}}});
  TFConsPed& list = *windows.ConsPed;
  list.show();
  // Collects c_ped row by row from the list's own data set, in display order.
  const auto numbers = [&] {
    std::vector<int> shownNumbers;
    for (int row = 0; row < list.Shown().recordCount(); ++row)
      shownNumbers.push_back(list.Shown().valueAt(row, list.Shown()["c_ped"]).toInt());
    return shownNumbers;
  };
  struct Case {
    const char* choice;
    std::vector<int> numbers;
    const char* title;
  } cases[] = {
      {"&Sin Enviar", {1}, "Informe de Pedidos sin Enviar"},
      {"&Enviados sin Contestar", {2}, "Informe de Pedidos Enviados sin Contestar"},
      {"&Contestados", {3}, "Informe de Pedidos Contestados"},
      {"&Todos", {1, 2, 3, 4, 5, 6}, "Informe de Pedidos"},
  };
  EXPECT_EQ(numbers(), cases[3].numbers);
  for (const Case& c : cases) {
    radio(list, c.choice).click();
    EXPECT_EQ(numbers(), c.numbers) << c.choice;
    EXPECT_EQ(list.Titulo, c.title);
  }

  radio(list, "&Sin Enviar").click();
  orq::test::TempFolder folder;
  const QString pdf = QString::fromStdString((folder / "lista.pdf").string());
  // Replacing choosePrinter sends the print to a PDF file in the temporary folder with no dialog.
  // pdftotext must be on PATH to read the file back, and the test waits up to 20 seconds.
  list.choosePrinter = [&] {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return printer;
  };
  button(list, "Imprimir").click();
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  // The header joins the program prefix, the region and the title chosen by "&Sin Enviar".
  EXPECT_TRUE(printed.contains("ORQ - Regional REGIONAL ALDORIA NORTE - Informe de Pedidos sin Enviar")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("Page: 1"));
  EXPECT_TRUE(printed.contains("10/03/2026"));
  EXPECT_TRUE(printed.contains("JUZGADO PENAL"));

  // "&Ver Pedido" shows the official window on the row's request, beside the list.
  button(list, "&Ver Pedido").click();
  // The official window is shown beside the list, yet opened stays empty. ped stands on 1, the
  // only row under "&Sin Enviar".
  EXPECT_TRUE(windows.Ped->isVisible());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ((*dm.ped)["C_PED"].asInteger(), 1);
}

// The look-up windows close on Escape as on their "&Salir"; "Buscar Pedido" searches on Enter
// in its code box.
TEST_F(LookupWindows, EscapeClosesTheLookUpWindowsAndEnterSearchesByCode) {
  // Each window is shown and activated, with a wait until it is active, so the Escape key reaches
  // it.
  for (QWidget* window : std::initializer_list<QWidget*>{windows.Consulta.get(), windows.ConsPed.get(), windows.ConsOrg.get()}) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
  }

  plantOfficial(5);
  plantOfficial(6);
  ASSERT_TRUE(dm.ped->findKey({5}));
  TFbped& find = *windows.BPed;
  // Tabla is set by hand because the find window is shown here without going through a request
  // window's "&Buscar".
  find.Tabla = dm.ped.get();
  find.show();
  type(find, "codigo", "6");
  pressEnter(control(find, "codigo"));
  EXPECT_EQ((*dm.ped)["C_PED"].asInteger(), 6);
  EXPECT_FALSE(find.isVisible());
  // Google Test streams the message only when the expectation fails, which is when shown() is
  // non-empty, so front() is never called on an empty list.
  EXPECT_TRUE(shown().empty()) << shown().front();
}

// "Imprimir a archivo (PDF)" proposes the document's name in the clerk's documents folder,
// from the list's print dialog and from a preview's print button alike, never the program
// folder where the tables are.
TEST_F(LookupWindows, PrintingToAFileProposesTheDocumentsFolder) {
  plantOfficial(1);
  // Looks up Qt's print dialog line edit by its object name. When it is missing, a marker text is
  // returned so the comparison fails visibly instead of matching an empty name.
  const auto fileBox = [](QWidget& dialog) {
    auto* box = dialog.findChild<QLineEdit*>("filename");
    return box ? box->text() : QString("(sin casilla de archivo)");
  };
  QString proposed;
  clerk = [&](QDialog& opened) {
    if (qobject_cast<QPrintDialog*>(&opened)) proposed = fileBox(opened);
  };
  TFConsPed& list = *windows.ConsPed;
  list.Mostrar(0);
  button(list, "Imprimir").click();
  // The proposed name is the list's title plus ".pdf", placed by inDocuments.
  EXPECT_EQ(proposed, widgets::inDocuments(list.Titulo + ".pdf"));

  proposed.clear();
  ASSERT_TRUE(dm.ped->findKey({1}));
  // Every 100 ms, this polls the active modal widget. It presses the preview's Print action
  // through a zero timer, so the trigger runs after this slot returns. It then reads and rejects
  // the print dialog, and on the next tick rejects the preview, ending the modal loop inside
  // Oficio.
  QTimer clerkAtThePreview;
  QObject::connect(&clerkAtThePreview, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      proposed = fileBox(*dialog);
      return dialog->reject();
    }
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!preview) return;
    if (!proposed.isEmpty()) return preview->reject();
    for (QAction* action : preview->findChildren<QAction*>())
      if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
        QTimer::singleShot(0, action, &QAction::trigger);
  });
  clerkAtThePreview.start(100);
  windows.Ped->Oficio();
  EXPECT_EQ(proposed, widgets::inDocuments("Oficio.pdf"));
}

TEST_F(LookupWindows, BodiesAreListedWithTheirProvinceAndKept) {
  TFConsOrg& bodies = *windows.ConsOrg;
  QAbstractItemModel& rows = *bodies.Grid().model();
  // Column 5 of the grid holds the body's province name as displayed.
  const auto province = [&](int row) { return rows.data(rows.index(row, 5), Qt::DisplayRole).toString(); };
  EXPECT_EQ(province(0), "ALDORIA");
  EXPECT_EQ(province(1), "BRESCANIA");
  EXPECT_EQ(province(2), "CORVALIA");
  button(bodies, "&Ver Organismo").click();
  EXPECT_TRUE(windows.Org->isVisible());

  TFOrg& body = *windows.Org;
  body.Navigator().click(NavigatorButton::Insert);
  type(body, "X_ORG", "JUZGADO DE FAMILIA Nº 2");
  type(body, "X_DOM", "CALLE DEL PUERTO 8");
  type(body, "X_LOC", "puerto bresca");
  // After saving, X_LOC typed in lower case is stored in upper case, the new body gets code 4, and
  // the grid grows from three rows to four.
  choose(body, "C_PROV", "BRESCANIA");
  type(body, "C_CODPOS", "2310");
  save(body.Navigator());
  // On failure, the last message shown explains why the save did not return the data set to
  // Browse.
  EXPECT_EQ(dm.org->state(), store::DataSetState::Browse) << (shown().empty() ? "" : shown().back());
  EXPECT_EQ((*dm.org)["C_ORG"].asInteger(), 4);
  EXPECT_EQ((*dm.org)["X_LOC"].asString(), "PUERTO BRESCA");
  EXPECT_EQ(rows.rowCount(), 4);
  EXPECT_EQ(province(3), "BRESCANIA");

  // The record rules ask before a body goes; the navigator asks nothing more.
  install.prompter.answers = {PromptAnswer::No};
  shown().clear();
  body.Navigator().click(NavigatorButton::Delete);
  EXPECT_EQ(shown(), std::vector<std::string>{"Confirmar: ¿Está seguro que desea eliminar este registro?"});
  EXPECT_EQ(dm.org->recordCount(), 4);
}

// Rows another workstation adds (here another process, orqdb) show in the open windows'
// lists when they drop down; a list being edited in its own window is left alone.
TEST_F(LookupWindows, ListsTakeRowsAnotherWorkstationAddedWhenTheyDropDown) {
  TFped& official = *windows.Ped;
  official.show();
  auto& provinces = control<widgets::DBLookupCombo>(official, "C_PROV");
  auto& issuedBy = control<widgets::DBLookupCombo>(official, "C_PROVCI");
  auto& bodies = control<widgets::DBLookupCombo>(official, "C_ORG");
  const int provincesBefore = provinces.count();
  const auto put = [&](const std::string& table, const std::string& row) {
    // The external tool writes a row straight into a table file in the install folder. An ASSERT
    // inside this lambda only returns from the lambda, not from the test.
    const std::string command = std::string(ORQDB_PATH) + " put " + (install.folder / table).string() + " " + row;
    ASSERT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
  };
  put("prov.DBF", "C_PROV=6 'X_PROV=FENDARIA'");
  put("org.DBF", "C_ORG=9 'X_ORG=JUZGADO DE PAZ DE FENDARIA' C_PROV=6");
  // Adding rows from outside does not touch the combo's items until its list is dropped down.
  EXPECT_EQ(provinces.count(), provincesBefore) << "nothing is read before the list drops down";

  // Each drop-down re-reads its source. issuedBy is a second province list, so it also gains
  // FENDARIA.
  for (auto* list : {&provinces, &issuedBy, &bodies}) {
    list->showPopup();
    list->hidePopup();
  }
  EXPECT_EQ(provinces.count(), provincesBefore + 1);
  EXPECT_GE(provinces.findText("FENDARIA"), 0);
  EXPECT_GE(issuedBy.findText("FENDARIA"), 0);
  EXPECT_GE(bodies.findText("JUZGADO DE PAZ DE FENDARIA"), 0);

  windows.Org->show();
  // While the body window is in Edit, dropping down the bodies list must not re-read org, because
  // that would disturb the row being edited. So body 10 stays hidden until Cancel.
  windows.Org->Navigator().click(NavigatorButton::Edit);
  put("org.DBF", "C_ORG=10 'X_ORG=FISCALIA DE FENDARIA' C_PROV=6");
  bodies.showPopup();
  bodies.hidePopup();
  EXPECT_LT(bodies.findText("FISCALIA DE FENDARIA"), 0);
  EXPECT_EQ(dm.org->state(), store::DataSetState::Edit) << "the body being edited stays as the clerk left it";
  windows.Org->Navigator().click(NavigatorButton::Cancel);
  bodies.showPopup();
  bodies.hidePopup();
  EXPECT_GE(bodies.findText("FISCALIA DE FENDARIA"), 0);
}

}  // namespace
}  // namespace orq::requests::test
