// What the central-status window does, without the window: the state lists fetched from the
// central office's pages (or asked for by mail), written out as text tables and applied to
// the local requests; the case-management query of one request; the proxy of the status
// pages. The window (TFEstCent), answer processing and orqdb estado share it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "exchange/USMime.h"
#include "exchange/web/HttpCli.h"
#include "store/UdmReg.h"

namespace orq::central {

// Where the listing goes: the window's text (memEst) and its status bar; and the activity
// journal, which gets a line for each answered request a list reports in another state.
struct StatusOutput {
  std::function<void()> clear;
  std::function<void(const QString& lines)> append;  // one or more lines, without the final break
  std::function<void(const QString& text)> status;
  std::function<void(const QString& line)> journal;  // empty: no journal
};

class CentralStatus {
 public:
  CentralStatus(store::Tdm& dm, StatusOutput output);

  // "Estado vía &Web", "C&ertificados vía Web" and "Estado vía &Mail"; true when the last
  // page came and was listed, or the mail request went.
  bool EstadoViaWeb();
  bool CertificadosViaWeb();
  bool EstadoViaMail(exchange::TSMime& transport);

  // The lists, shown and applied to `ped` / `pedp` (also for the "SETESTADO" answer files).
  void OfficialList(const QString& text);
  void PersonalList(const QString& text);
  void PersonalResults(const QString& text);

  // "SETESTADO": the answer files EstOfi.DAT and EstPriv.DAT, each shown, applied and deleted,
  // then `showWindow`; true when at least one of them was there.
  // `filePrefix` goes in front of both names (the desktop-mail-client mode's reception counter).
  bool procesar_estado(const std::function<void()>& showWindow, const QString& filePrefix = {});

  // "Estado &Pelvar": the case-management state of one request, in a message box.
  void EstadoPelvar(int number, int fileNumber, int office, const QString& prefix);

  // The proxy refresh: the settings' proxy for the status pages. False (after telling the
  // clerk) when a proxy user has no password.
  bool ApplyProxy();

  // GET of `page` from the first base address of `url` that answers with content.
  bool WebFetch(const QString& page, QString& text, QString& error);

  exchange::web::HttpCli& Http() { return http_; }

 private:
  enum class Kind { Official, Personal };
  void stateList(Kind kind, const QString& text);
  // One answer file: read (bounded), handed to `list`, deleted whatever happened.
  bool answerFile(const QString& name, void (CentralStatus::*list)(const QString&), const std::function<void()>& showWindow);
  // A web list: fetched and handed to `list`, or the error lines; true on success.
  bool webList(const QString& page, const QString& waiting, const QString& failed, const QString& failedLine,
               void (CentralStatus::*list)(const QString&));
  // Moves a request's state as the central office reports it; a refused save changes nothing,
  // and an answered request reported in another state keeps its own (journal line).
  void move(store::DataSet& requests, const QString& kind, int number, const QStringList& fromStates,
            const QStringList& toStates, const QString& state, const QString& fileNumber, const QVariant& result = {});
  QString title(const QString& text) const;
  QString describe(store::DataSet& table, const char* key, const char* description, const std::optional<QString>& code);
  int setting(const char* key);

  store::Tdm& dm_;
  StatusOutput out_;
  exchange::web::HttpCli http_;
};

// "%-10s %-30s %-10s" and the like: each text padded to its width, never cut.
QString Columns(const QStringList& texts, const QList<int>& widths);

}  // namespace orq::central
