#include "exchange/windows/UInboxMail.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "base/BusyCursor.h"
#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "exchange/AttachmentName.h"
#include "widgets/DocumentsFolder.h"
#include "widgets/Guarded.h"

namespace orq::exchange {
namespace {

// A text file larger than this is not handed to the text viewer; an image larger than the
// second is not handed to the image viewer.
constexpr qint64 kLargestText = 46080;
constexpr qint64 kLargestImage = 10485760;

const QList<widgets::GridColumn> kHeaderColumns = {
    {"Index", "Nro", 40},           {"Subject", "Asunto", 220},  {"From", "De", 160},
    {"Priority", "Prioridad", 60},  {"Date", "Fecha", 130},      {"Bytes", "Bytes", 70},
    {"Recipients", "Para", 140},    {"CC", "CC", 100},           {"MsgId", "Id del Mensaje", 160},
    {"ContentType", "Tipo de Mensaje", 140}};

// The message text without anything fetched from elsewhere: no images, no links followed.
class MessageViewer : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

// True (after saying so) when `path` names a file of the program in its folder: an
// attachment never replaces the tables, stored requests, programs or settings.
bool refusedAsProgramFile(const std::filesystem::path& folder, const QString& path, Prompter& prompter) {
  const std::filesystem::path target = path.toStdString();
  std::error_code failed;
  if (std::filesystem::weakly_canonical(target.parent_path(), failed) != std::filesystem::weakly_canonical(folder, failed))
    return false;
  const QString name = QString::fromStdString(target.filename().string());
  if (!IsProgramFile(folder, name)) return false;
  prompter.message("No se puede guardar el adjunto como \"" + name +
                   "\": es un archivo del programa (tablas, pedidos guardados, programas o configuración).\r"
                   "Elija otro nombre o carpeta.");
  return true;
}

}  // namespace

TFInboxMail::TFInboxMail(TdmMail& mail, Reception& reception, InboxCompanions companions, QWidget* parent)
    : widgets::FormWindow("Correo Electrónico - Bandeja de Entrada", QSize(640, 480), parent),
      mail_(mail),
      reception_(reception),
      companions_(std::move(companions)) {
  AskForwardAddress = [this](const QString& proposed) -> std::optional<QString> {
    bool ok = false;
    const QString address =
        QInputDialog::getText(this, "Reenvío de mensaje", "Ingrese email del destinatario:", QLineEdit::Normal, proposed, &ok);
    return ok ? std::optional<QString>(address) : std::nullopt;
  };
  AskSavePath = [this](const QString& proposed) { return QFileDialog::getSaveFileName(this, {}, proposed, "*.*"); };
  OpenFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

  headers_ = std::make_unique<store::MemoryDataSet>("MailHeaders", TdmMail::HeaderColumns());
  Prompter& prompter = mail_.dataModule().prompter();

  auto* menuBar = new QMenuBar(this);
  auto* toolBar = new QToolBar(this);
  grid_ = new widgets::DataGrid(*headers_, kHeaderColumns, prompter, this);
  grid_->setReadOnly(true);
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { run([this] { Retrieve(); }); });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { SortBy(kHeaderColumns.at(column).field); });

  auto* detail = new QWidget(this);
  auto* detailLayout = new QGridLayout(detail);
  int row = 0;
  for (const char* label : {"De", "Para", "Cc", "Asunto", "Fecha", "Prioridad"}) {
    detailLayout->addWidget(new QLabel(QString(label) + ":", detail), row, 0);
    details_[label] = new QLabel(detail);
    detailLayout->addWidget(details_[label], row++, 1);
  }
  viewer_ = new MessageViewer(this);
  viewer_->setOpenLinks(false);
  QFont text("Times New Roman");
  viewer_->document()->setDefaultFont(text);

  attachmentPanel_ = new QWidget(this);
  auto* attachmentLayout = new QVBoxLayout(attachmentPanel_);
  auto* attachments = new widgets::DataGrid(*mail_.Attachments, {{"filename", "Nombre", 140}}, prompter, attachmentPanel_);
  attachments->setReadOnly(true);
  connect(attachments, &QAbstractItemView::doubleClicked, this, [this] { run([this] { OpenAttach(); }); });
  auto* save = new QPushButton("Guardar Adjunto", attachmentPanel_);
  auto* open = new QPushButton("Abrir adjunto tipo dat txt tif", attachmentPanel_);
  connect(save, &QPushButton::clicked, this, [this] { run([this] { SaveAttach(); }); });
  connect(open, &QPushButton::clicked, this, [this] { run([this] { OpenAttach(); }); });
  attachmentLayout->addWidget(attachments);
  attachmentLayout->addWidget(save);
  attachmentLayout->addWidget(open);

  auto* lower = new QWidget(this);
  auto* lowerLayout = new QHBoxLayout(lower);
  auto* message = new QVBoxLayout;
  message->addWidget(detail);
  message->addWidget(viewer_, 1);
  lowerLayout->addLayout(message, 1);
  lowerLayout->addWidget(attachmentPanel_);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(grid_);
  splitter->addWidget(lower);

  auto* statusBar = new QStatusBar(this);
  status_ = new QLabel(statusBar);
  statusBar->addWidget(status_);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(toolBar);
  layout->addWidget(splitter, 1);
  layout->addWidget(statusBar);
  buildActions(toolBar, menuBar);
}

// The list goes before the header copy it shows (child widgets outlive the members).
TFInboxMail::~TFInboxMail() { delete grid_; }

void TFInboxMail::buildActions(QWidget* toolBarWidget, QMenuBar* menuBar) {
  auto* toolBar = static_cast<QToolBar*>(toolBarWidget);
  QMenu* operations = menuBar->addMenu("&Operaciones");
  struct Action {
    const char* hint;
    const char* menu;  // empty: tool bar only
    void (TFInboxMail::*run)();
  };
  const Action actions[] = {
      {"Consultar bandeja de entrada de mensajes", "C&hequear lista de mensajes", &TFInboxMail::CheckMail},
      {"Cerrar conexión", "&Desconectar del servidor", &TFInboxMail::Disconnect},
      {"Leer Mensaje", "O&btener mensaje seleccionado", &TFInboxMail::Retrieve},
      {"Nuevo mensaje", "C&rear Mensaje", &TFInboxMail::Send},
      {"Reenviar Mensaje", "", &TFInboxMail::ForwardMail},
      {"Procesar Mensaje", "", &TFInboxMail::Recibir},
      {"Borrar Mensaje", "Borrar Mensaje", &TFInboxMail::Delete},
      {"Configuración", "&Configuración", &TFInboxMail::Setup},
      {"Probar configuración del Correo Electrónico", "", &TFInboxMail::TestAccount},
  };
  for (const Action& a : actions) {
    QAction* tool = toolBar->addAction(QString(a.hint));
    tool->setToolTip(a.hint);
    tool->setStatusTip(a.hint);
    const auto method = a.run;
    connect(tool, &QAction::triggered, this, [this, method] { run([this, method] { (this->*method)(); }); });
    if (*a.menu) {
      QAction* entry = operations->addAction(a.menu);
      connect(entry, &QAction::triggered, this, [this, method] { run([this, method] { (this->*method)(); }); });
    }
  }
  connect(menuBar->addAction("&Salir"), &QAction::triggered, this, &QDialog::accept);
}

void TFInboxMail::run(const std::function<void()>& action) { widgets::runGuarded(mail_.dataModule().prompter(), action); }

void TFInboxMail::showEvent(QShowEvent* event) {
  headers_->close();
  clearDetails();
  widgets::FormWindow::showEvent(event);
}

void TFInboxMail::setStatus(const QString& text) {
  status_->setText(text);
  status_->setToolTip(text);
  status_->setMinimumWidth(status_->fontMetrics().horizontalAdvance(text) + 8);
}

void TFInboxMail::clearDetails() {
  for (auto& [label, value] : details_) value->clear();
  viewer_->clear();
  attachmentPanel_->hide();
}

QString TFInboxMail::Detail(const QString& label) const {
  const auto found = details_.find(label);
  return found == details_.end() ? QString() : found->second->text();
}

int TFInboxMail::currentNumber() { return (*headers_)["Index"].asInteger(); }

void TFInboxMail::moveToNumber(int number) {
  if (!headers_->active()) return;
  for (headers_->first(); !headers_->eof(); headers_->next())
    if ((*headers_)["Index"].asInteger() == number) return;
  headers_->first();
}

void TFInboxMail::CheckMail() {
  BusyCursor busy;
  setStatus("Consultando bandeja de entrada de correo...");
  QString error;
  store::MemoryDataSet& fetched = mail_.GetInboxHeaders(error);
  headers_->close();
  headers_->emptyTable();
  headers_->open();
  for (fetched.first(); !fetched.eof(); fetched.next()) {
    headers_->append();
    for (const auto& field : fetched.fields()) (*headers_)[field->name()].setValue(field->value());
    headers_->post();
  }
  headers_->first();
  if (!error.isEmpty()) setStatus("ERROR:" + error);
  else setStatus("Total de mensajes en el servidor: " + QString::number(headers_->recordCount()));
}

void TFInboxMail::SortBy(const QString& field) {
  if (!headers_->active() || headers_->isEmpty()) return;
  std::vector<std::vector<QVariant>> rows;
  for (headers_->first(); !headers_->eof(); headers_->next()) {
    std::vector<QVariant> row;
    for (const auto& f : headers_->fields()) row.push_back(f->value());
    rows.push_back(std::move(row));
  }
  const size_t column = size_t(std::distance(
      headers_->fields().begin(), std::find_if(headers_->fields().begin(), headers_->fields().end(),
                                               [&](const auto& f) { return f->name() == field; })));
  std::stable_sort(rows.begin(), rows.end(), [column](const auto& a, const auto& b) {
    return QVariant::compare(a[column], b[column]) == QPartialOrdering::Less;
  });
  headers_->close();
  headers_->emptyTable();
  headers_->open();
  for (const auto& row : rows) {
    headers_->append();
    for (size_t i = 0; i < row.size(); ++i) headers_->fields()[i]->setValue(row[i]);
    headers_->post();
  }
  headers_->first();
}

void TFInboxMail::Disconnect() {
  headers_->close();
  clearDetails();
}

void TFInboxMail::Retrieve() {
  if (!headers_->active() || headers_->isEmpty()) return;
  clearDetails();
  store::DataSet& row = *headers_;
  details_["De"]->setText(row["From"].asString());
  details_["Para"]->setText(row["Recipients"].asString());
  details_["Cc"]->setText(row["CC"].asString());
  details_["Asunto"]->setText(row["Subject"].asString());
  const QDateTime date = QDateTime::fromString(row["Date"].asString(), "yyyy-MM-dd HH:mm:ss");
  details_["Fecha"]->setText(date.isValid() ? QLocale().toString(date, "dd MMM yyyy hh:mm:ss") : QString());
  details_["Prioridad"]->setText(row["Priority"].asString());
  BusyCursor busy;
  QStringList lines;
  bool read = false;
  try {
    read = mail_.GetMail(currentNumber(), lines);
  } catch (const MailConnectionLost&) {
    mail_.dataModule().prompter().message(
        "Se perdió la conexión con el servidor. \rConsultar nuevamente la bandeja de entrada");
    Disconnect();
    return;
  }
  if (!read)
    return setStatus("Error al obtener el mail" + (mail_.LastReadFailure().isEmpty() ? QString() : ": " + mail_.LastReadFailure()));
  const QString text = lines.join("\r\n");
  QFile body(QString::fromStdString((workFolder(mail_.dataModule().folder()) / "cuerpo.html").string()));
  if (body.open(QIODevice::WriteOnly | QIODevice::Truncate)) body.write(text.toUtf8());
  if (text.contains("<html", Qt::CaseInsensitive) || text.contains("<body", Qt::CaseInsensitive)) viewer_->setHtml(text);
  else viewer_->setPlainText(text);
  attachmentPanel_->setVisible(mail_.Attachments->recordCount() > 0);
}

void TFInboxMail::Send() { companions_.newMessage(); }

void TFInboxMail::Setup() { companions_.account(); }

void TFInboxMail::TestAccount() { companions_.accountTest(); }

void TFInboxMail::ForwardMail() {
  if (!headers_->active() || headers_->isEmpty()) return;
  const std::optional<QString> address = AskForwardAddress(mail_.account.emailFwd);
  if (!address) return;
  QString error;
  if (mail_.ForwardMail(currentNumber(), *address, error)) setStatus("Mensaje re-enviado");
  else setStatus("Error al reenviar: " + error);
}

void TFInboxMail::Recibir() {
  if (!headers_->active() || headers_->isEmpty()) return;
  const int number = currentNumber();
  QString error;
  const int result = reception_.RecibirMsgIndyToOrq(number, error);
  clearDetails();
  if (result == -1) return setStatus("Error al procesar: " + error);
  mail_.dataModule().prompter().message(result == 0 ? "Mensaje reenviado exitosamente" : "Mensaje procesado exitosamente");
  CheckMail();
  moveToNumber(number - 1);
}

void TFInboxMail::Delete() {
  if (!mail_.dataModule().prompter().confirm("¿Está seguro que desea eliminar este mensaje?")) return;
  if (!headers_->active() || headers_->isEmpty()) return;
  const int number = currentNumber();
  QString error;
  if (mail_.DeleteMail(number, error)) {
    mail_.dataModule().prompter().message("Mensaje eliminado");
    CheckMail();
    moveToNumber(number - 1);
  } else {
    setStatus("Error al eliminar el mensaje:" + error);
  }
  clearDetails();
}

void TFInboxMail::SaveAttach() {
  if (!mail_.Attachments->active() || mail_.Attachments->isEmpty()) return;
  const QString name = SafeAttachmentName((*mail_.Attachments)["filename"].asString()).value_or("adjunto");
  const QString proposed = widgets::inDocuments(name);
  const QString path = AskSavePath(proposed);
  if (path.isEmpty()) return;
  Prompter& prompter = mail_.dataModule().prompter();
  if (refusedAsProgramFile(mail_.dataModule().folder(), path, prompter)) return;
  if (mail_.SaveAttachToFile(currentNumber(), (*mail_.Attachments)["index"].asInteger(), path))
    prompter.message("Adjunto guardados en " + path);
  else
    prompter.message("Error al guardar adjunto");
}

void TFInboxMail::OpenAttach() {
  if (!mail_.Attachments->active() || mail_.Attachments->isEmpty()) return;
  Prompter& prompter = mail_.dataModule().prompter();
  const QString raw = (*mail_.Attachments)["filename"].asString();
  const std::optional<QString> name = SafeAttachmentName(raw);
  if (!name) return prompter.message("Nombre de adjunto no válido: \"" + raw + "\"");
  const QString path = QString::fromStdString(folderFile(mail_.dataModule().folder(), name->toStdString()).string());
  const QString lower = path.toLower();
  if (!lower.contains(".dat") && !lower.contains(".txt") && !lower.contains(".tif"))
    return prompter.message("Desde esta aplicación, solo se pueden visualizar \radjuntos de tipo .dat .txt .tif");
  if (refusedAsProgramFile(mail_.dataModule().folder(), path, prompter)) return;
  {
    BusyCursor busy;
    if (!mail_.SaveAttachToFile(currentNumber(), (*mail_.Attachments)["index"].asInteger(), path))
      return prompter.message("Error al recuperar y guardar el adjunto");
  }
  const QString extension = "." + QFileInfo(path).suffix().toLower();
  const qint64 size = QFileInfo(path).size();
  if (extension == ".dat" || extension == ".txt") {
    if (size < kLargestText) OpenFile(path);
    else prompter.message("El adjunto es demasiado grande para el Bloc de notas");
  } else if (extension == ".tif") {
    if (size < kLargestImage) OpenFile(path);
    else prompter.message("La imagen tiene un tamaño demasiado grande");
  } else {
    prompter.message("Desde esta aplicación, solo se pueden visualizar \radjuntos con extensión .dat .txt .tif");
  }
}

}  // namespace orq::exchange
