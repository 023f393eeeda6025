/*
 * Fetches the central office's listings of request states, either as web pages tried at each
 * stored address in turn or as answer files left in the answer folder. It prints them as
 * fixed-width text through the StatusOutput and, for each listed request, moves the local record
 * to the reported state when the rules allow it. WebFetch supplies page text to webList, which
 * hands it through a member pointer to OfficialList, PersonalList or PersonalResults; answerFile
 * does the same with a file's text. move holds the state rules, and describe turns codes into
 * descriptions from lookup tables. The HTTP client http_ is shared by every fetch and takes its
 * proxy from ApplyProxy.
 */
#include "central/CentralStatus.h"

#include <QFile>
#include <QScopeGuard>

#include "base/BusyCursor.h"
#include "base/Clock.h"
#include "base/Cp1252.h"
#include "base/FolderFile.h"
#include "base/WorkFolder.h"
#include "exchange/AnswerFiles.h"
#include "exchange/AnsweredRequest.h"
#include "exchange/Moments.h"
#include "exchange/StateList.h"
#include "store/HeldRequest.h"
#include "exchange/web/OfficeProxy.h"
#include "exchange/web/WebSite.h"

namespace orq::central {
namespace {

// Shown both when the listing says there are no requests and when the page text is blank.
const QString kNoRequests = "No existe ningún pedido en trámite de esta regional.";
const QString kUnavailable = "Servicio no disponible.";
const QString kUnspecified = "No especificado";

// The pages come in the central office's Windows code page; lines end in CR, LF or CR LF.
QString pageText(const QByteArray& body) {
  // CR LF is replaced first so it becomes one newline, not two; lone CRs are replaced after. For
  // example, "a\r\nb\rc" becomes "a\nb\nc".
  QString text = QString::fromStdString(cp1252ToUtf8(body.toStdString()));
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  return text;
}

// A listing's title and rule, then the line a marker (or an empty list) stands for, or the
// column headings with their dashes: true when rows follow.
bool openListing(QStringList& lines, const QString& title, const QString& text, const exchange::StateList& list,
                 const QStringList& headings, const QList<int>& widths) {
  lines << title << QString(72, '=') << "";
  // The blank-page test comes before the ServiceFailed test, so blank text is reported as no
  // requests whatever the parser decided.
  if (list.kind == exchange::StateList::Kind::NoRequests || text.trimmed().isEmpty()) {
    lines << kNoRequests;
    return false;
  }
  if (list.kind == exchange::StateList::Kind::ServiceFailed) {
    lines << kUnavailable;
    return false;
  }
  QStringList dashes;
  for (int width : widths) dashes << QString(width, '-');
  lines << Columns(headings, widths) << Columns(dashes, widths);
  return true;
}

}  // namespace

// Each text is left-justified to its width and the columns are joined by one space. A missing
// width is taken as 0, which leaves the text unpadded. leftJustified does not truncate here, so a
// longer text pushes the following columns right.
QString Columns(const QStringList& texts, const QList<int>& widths) {
  QStringList padded;
  for (qsizetype i = 0; i < texts.size(); ++i) padded << texts[i].leftJustified(widths.value(i));
  return padded.join(' ');
}

CentralStatus::CentralStatus(store::Tdm& dm, StatusOutput output) : dm_(dm), out_(std::move(output)) {}

// A missing or non-numeric setting gives 0, which callers treat as "not configured".
int CentralStatus::setting(const char* key) { return dm_.GetAmb(key).trimmed().toInt(); }

QString CentralStatus::title(const QString& text) const {
  return text + Clock::now().toString("dd/MM/yyyy HH:mm:ss");
}

// Tries each row of the url table in order, appending `page` verbatim to its X_URL. The first
// non-empty answer wins. Otherwise `error` holds the last failure, or the no-address message when
// the table has no rows.
bool CentralStatus::WebFetch(const QString& page, QString& text, QString& error) {
  store::DataSet& urls = *dm_.url;
  if (!urls.active()) {
    try {
      urls.open();
    } catch (const std::exception&) {
      error = "ERROR: No se pudo abrir la tabla url.dbf";
      return false;
    }
  }
  const exchange::web::WebSite site = exchange::web::WebSite::Read(dm_);
  // The timeout and CA file are set once before the loop and apply to every address tried.
  http_.SetTimeout(site.timeoutSeconds);
  http_.SetOfficeCaFile(site.officeCaFile);
  // A new installation has no address yet: the clerk is told where to give one.
  error = "No hay ninguna dirección del sitio web de ORQ Central:\rcárguela en Configuración, \"Sitio Web\"";
  for (urls.first(); !urls.eof(); urls.next()) {
    QByteArray body;
    QString cause;
    if (!http_.Get(urls["X_URL"].asString() + page, body, cause)) {
      error = "No hay respuesta en la dirección especificada:\r" + cause;
      continue;
    }
    if (body.isEmpty()) {
      error = "No hay respuesta en la dirección especificada:\rLa página está vacía";
      continue;
    }
    text = pageText(body);
    return true;
  }
  return false;
}

// On failure, the status line shows `failed` and the output gets `failedLine` followed by
// WebFetch's message. On success, the text goes to the `list` member.
bool CentralStatus::webList(const QString& page, const QString& waiting, const QString& failed,
                            const QString& failedLine, void (CentralStatus::*list)(const QString&)) {
  out_.status(waiting);
  QString text, error;
  if (WebFetch(page, text, error)) {
    (this->*list)(text);
    return true;
  }
  out_.status(failed);
  out_.append(failedLine + "\nMensaje: " + error);
  return false;
}

bool CentralStatus::EstadoViaWeb() {
  // ReceptionIdle keeps this fetch from overlapping message reception. It is cleared here, and the
  // scope guard restores it on every return, including a thrown exception.
  if (!dm_.ReceptionIdle) {
    dm_.prompter().message("Advertencia: Se están recibiendo mensajes. \rVuelva a intentar en unos instantes.");
    return false;
  }
  dm_.ReceptionIdle = false;
  const auto idle = qScopeGuard([this] { dm_.ReceptionIdle = true; });
  BusyCursor busy;
  out_.clear();
  // Only the last listing requested decides the result: if the official fetch fails and the
  // personal one succeeds, this returns true and shows "Listo". With neither office configured, it
  // returns true having fetched nothing.
  bool lastSucceeded = true;
  if (const int office = setting("c_reg"))
    lastSucceeded = webList("GetEstReg.asp?reg=" + QString::number(office),
                            "Obteniendo el estado de los pedidos oficiales vía Web, por favor espere...",
                            "Error al obtener el estado de los pedidos oficiales vía Web...",
                            "Error al obtener el estado de los pedidos oficiales vía Web: ", &CentralStatus::OfficialList);
  if (const int office = setting("c_regp"))
    lastSucceeded = webList("GetEstRegp.asp?reg=" + QString::number(office),
                            "Obteniendo el estado de los pedidos personales vía Web, por favor espere...",
                            "Error al obtener el estado de los pedidos personales vía Web...",
                            "Error al obtener el estado de los pedidos personales vía Web: ", &CentralStatus::PersonalList);
  if (lastSucceeded) out_.status("Listo");
  return lastSucceeded;
}

bool CentralStatus::CertificadosViaWeb() {
  BusyCursor busy;
  out_.clear();
  const int office = setting("c_regp");
  // With no personal office set, this returns false without any message.
  if (!office) return false;
  if (!webList("GetEstResP.asp?reg=" + QString::number(office),
              "Obteniendo el resultado de los pedidos personales vía Web, por favor espere...",
              "Error al obtener el resultado de los pedidos personales vía Web...",
              "Error al obtener el resultado de los pedidos personales vía Web:", &CentralStatus::PersonalResults))
    return false;
  out_.status("Listo");
  return true;
}

bool CentralStatus::EstadoViaMail(exchange::TSMime& transport) {
  // Made in this process's own work folder: two workstations asking at once never mix theirs.
  const std::filesystem::path file = workFolder(dm_.folder()) / "GetEstado.DAT";
  std::error_code ignored;
  // Any earlier file is removed first, so a leftover file is never sent; a failed removal is
  // ignored.
  std::filesystem::remove(file, ignored);
  {
    QFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly)) {
      dm_.prompter().message("No se pudo crear el archivo " + QString::fromStdString(file.string()));
      return false;
    }
    // The values are written with CR LF line ends and Latin-1 bytes; an unset office is written as
    // 0.
    out.write(QString("[DATA]\r\nc_reg=%1\r\nc_regp=%2\r\n").arg(setting("c_reg")).arg(setting("c_regp")).toLatin1());
  }
  const bool sent = transport.Send(dm_.GetAmb("x_toreg"), "GETESTADO", {QString::fromStdString(file.string())}, "");
  // The file is removed whether or not the send succeeded.
  std::filesystem::remove(file, ignored);
  if (sent) dm_.prompter().message("Se ha efectuado la petición de estado exitosamente");
  return sent;
}

QString CentralStatus::describe(store::DataSet& table, const char* key, const char* description,
                                const std::optional<QString>& code) {
  // A missing or blank code shows "No especificado", and a code absent from `table` shows
  // "Desconocido (code)". The table is opened only when first needed.
  if (!code || code->trimmed().isEmpty()) return kUnspecified;
  if (!table.active()) table.open();
  const QVariant text = table.lookup(key, *code, description);
  return text.isNull() ? "Desconocido (" + *code + ")" : text.toString();
}

void CentralStatus::move(store::DataSet& requests, const QString& kind, int number, const QStringList& fromStates,
                         const QStringList& toStates, const QString& state, const QString& fileNumber,
                         const QVariant& result) {
  // Changes nothing unless the new state is one of `toStates`, the table is open and browsing (not
  // mid-edit), and the record is found. A state other than "C" for an answered request is only
  // journaled. The current C_EST must be one of `fromStates`: in stateList, a local "E" reported
  // as "T" moves, while a local "R" is left alone.
  if (!toStates.contains(state) || !requests.active() || requests.state() != store::DataSetState::Browse) return;
  if (!requests.findKey({number})) return;
  if (state != "C" && exchange::IsAnswered(requests)) {
    if (out_.journal) out_.journal(exchange::MomentText() + exchange::LateStateLine(kind, number, state));
    return;
  }
  if (!fromStates.contains(requests["C_EST"].asString())) return;
  bool isNumber = false;
  const int file = fileNumber.trimmed().toInt(&isNumber);
  try {
    // The file number is stored only when it parses as a positive integer, and the result only
    // when one is given. A RecordRefused is journaled; any other failure is dropped.
    dm_.SaveByProgram(requests, [&] {
      requests["C_EST"].setValue(state);
      if (isNumber && file > 0) requests["N_EXPE"].setValue(file);
      if (!result.isNull()) requests["C_RES"].setValue(result);
    });
  } catch (const store::RecordRefused& refusal) {
    if (out_.journal)
      out_.journal(exchange::MomentText() + "  " + kind + " " + QString::number(number) + ": no se aplicó el estado " +
                   state + " porque " + QString::fromStdString(refusal.what()));
  } catch (...) {  // a refused save leaves the request as it was
  }
}

void CentralStatus::OfficialList(const QString& text) { stateList(Kind::Official, text); }

void CentralStatus::PersonalList(const QString& text) { stateList(Kind::Personal, text); }

void CentralStatus::stateList(Kind kind, const QString& text) {
  const store::ShownRequests shown(dm_);
  const bool official = kind == Kind::Official;
  const exchange::StateList list = exchange::ParseStateList(text);
  const QList<int> widths{10, 30, 10};
  QStringList lines;
  if (openListing(lines,
                  title(official ? "Estado de pedidos oficiales en ORQ Central al "
                                 : "Estado de pedidos personales en ORQ Central al "),
                  text, list, {"Pedido", "Estado", "Trámite"}, widths)) {
    store::DataSet& requests = official ? *dm_.ped : *dm_.pedp;
    for (const exchange::StateLine& line : list.lines) {
      // The file number is shown with "U" for official requests or "W" for personal ones. A
      // missing number leaves the column blank.
      const QString file = line.fileNumber.value_or(QString());
      lines << Columns({QString::number(line.number), describe(*dm_.estcent, "c_estcent", "x_estcent", line.state),
                        file.isEmpty() ? QString() : (official ? "U" : "W") + file},
                       widths);
      // A missing state becomes an empty string, which is not in `toStates`, so move leaves the
      // record untouched.
      move(requests, official ? "Pedido Oficial" : "Pedido Personal", line.number, {"E", "T"}, {"C", "R", "T"},
           line.state.value_or(QString()), file);
    }
  }
  lines << "";
  out_.append(lines.join('\n'));
}

void CentralStatus::PersonalResults(const QString& text) {
  const store::ShownRequests shown(dm_);
  const QList<int> widths{10, 30, 10, 20};
  QStringList lines;
  if (openListing(lines, title("Resultado de pedidos personales en ORQ Central al "), text,
                  exchange::ParseStateList(text), {"Pedido", "Estado", "Trámite", "Resultado"}, widths)) {
    // The raw lines are re-read instead of using the parsed list, because the result after the
    // comma is needed. Lines ParseStateLine rejects are skipped. For "12345|678,A": bar is 5 and
    // comma is 9 (≥ 5 and after the bar), so the file is "678" and the result is "A". A comma in
    // last place gives no result.
    for (const QString& raw : text.split('\n')) {
      const std::optional<exchange::StateLine> line = exchange::ParseStateLine(raw);
      if (!line) continue;
      const QString trimmed = raw.trimmed();
      const qsizetype bar = trimmed.indexOf('|'), comma = trimmed.indexOf(',');
      QString file = line->fileNumber.value_or(QString());
      std::optional<QString> result;
      if (comma >= 5 && bar >= 0 && comma > bar) file = trimmed.mid(bar + 1, comma - bar - 1);
      if (comma >= 0 && comma < trimmed.size() - 1) result = trimmed.mid(comma + 1);
      const QString resultText = describe(*dm_.res, "c_res", "x_res", result);
      lines << Columns({QString::number(line->number), describe(*dm_.estcent, "c_estcent", "x_estcent", line->state),
                        file.isEmpty() ? QString() : "W" + file, resultText},
                       widths);
      // Only a result code found in the res table is stored; an unknown code is still shown as
      // "Desconocido" but not saved.
      const bool known = result && !dm_.res->lookup("c_res", *result, "x_res").isNull();
      // "C" is among the source states here, so results can still be recorded on requests already
      // at "C".
      move(*dm_.pedp, "Pedido Personal", line->number, {"E", "T", "C"}, {"T", "R", "C"}, line->state.value_or(QString()),
           file, known ? QVariant(*result) : QVariant());
    }
  }
  out_.append(lines.join('\n'));
}

bool CentralStatus::procesar_estado(const std::function<void()>& showWindow, const QString& filePrefix) {
  out_.clear();
  // Both answer files are handled before the ||, so one found file does not stop the other from
  // being read.
  const bool official = answerFile(filePrefix + "EstOfi.DAT", &CentralStatus::OfficialList, showWindow);
  const bool personal = answerFile(filePrefix + "EstPriv.DAT", &CentralStatus::PersonalList, showWindow);
  return official || personal;
}

bool CentralStatus::answerFile(const QString& name, void (CentralStatus::*list)(const QString&),
                               const std::function<void()>& showWindow) {
  const std::filesystem::path path = folderFile(exchange::AnswerFolder(dm_.folder()), name.toStdString());
  // An absent file returns false without showing the window. A found file is deleted after this
  // attempt even when it could not be read or was too large, so each answer is handled once.
  if (!std::filesystem::exists(path)) return false;
  BusyCursor busy;
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) out_.append("No se pudo leer el archivo " + name);
  else if (file.size() > exchange::web::kMaxAnswerBytes)
    out_.append(QString("El archivo %1 supera el tamaño admitido (%2 MB)").arg(name).arg(exchange::web::kMaxAnswerBytes / (1024 * 1024)));
  else
    (this->*list)(pageText(file.readAll()));
  file.close();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (showWindow) showWindow();
  return true;
}

void CentralStatus::EstadoPelvar(int number, int fileNumber, int office, const QString& prefix) {
  // Does nothing, with no message, when there is no office or no positive file number.
  if (office == 0 || fileNumber <= 0) return;
  BusyCursor busy;
  QString text, error;
  // For example, prefix "U", file 42, request 7 and office 3 give
  // "EstadoPelvar.asp?tram=U42&pedorq=7&regorq=3".
  if (!WebFetch(QString::asprintf("EstadoPelvar.asp?tram=%s%d&pedorq=%d&regorq=%d", prefix.toLatin1().constData(),
                                  fileNumber, number, office),
                text, error))
    return dm_.prompter().message("Error en la comunicación con Orq Central.\rMensaje: " + error);
  QString state, place;
  // Keeps the first ESTADO line and the first OFICINA line, each whole including the "NAME=" part,
  // and both are required.
  for (const QString& line : text.split('\n')) {
    const QString name = line.section('=', 0, 0).trimmed();
    if (name == "ESTADO" && state.isEmpty()) state = line.trimmed();
    if (name == "OFICINA" && place.isEmpty()) place = line.trimmed();
  }
  if (state.isEmpty() || place.isEmpty())
    return dm_.prompter().message("Error: Orq Central no ha informado el estado en Pelvar");
  dm_.prompter().show("Pelvar", state + "\r" + place, PromptButtons::Ok);
}

// The proxy is applied before the check, so a user without a password still sets the proxy but
// returns false after asking the clerk to enter the credentials again.
bool CentralStatus::ApplyProxy() {
  const auto proxy = exchange::web::OfficeProxy::Read(dm_);
  http_.SetProxy(proxy.host, proxy.port, proxy.user, proxy.password);
  if (!proxy.user.isEmpty() && proxy.password.isEmpty()) {
    dm_.prompter().message(
        "Por favor vuelva a poner el usuario y contraseña del proxy.\n\rPara esto vaya a Utilidades | Configuración | Proxy");
    return false;
  }
  return true;
}

}  // namespace orq::central
