// The data module Tdm: the single owner of every table, memory table and query of the
// program, its start-up (table check and index repair, schema upgrade, pack, index
// regeneration, opening, settings), record numbering, the settings store, the name rules,
// the post permission, per-request file names, the operations log and the reception timer.
//
// What the data module asks of windows and other subsystems (a progress window, the mail
// reception, the transport object, the shell's "open") comes in through DataModuleHooks,
// wired by the program at start; every hook may be left empty.
#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/Prompter.h"
#include "store/DbfDataSet.h"
#include "store/MemoryDataSet.h"
#include "store/QueryDataSet.h"

namespace orq::store {

class Tdm;

struct DataModuleHooks {
  // Runs the index regeneration of every table (the table-ordering window wraps it with its
  // progress bar); empty: run it without a window.
  std::function<void(Tdm&)> reindexAll;
  std::function<void()> receiveAnswers;           // one reception run of the central office's answers
  std::function<void(Tdm&)> createTransport;      // the desktop-mail-client transport object
  std::function<void()> purgeDeletedItems;        // the transport's clean-up at the end
  std::function<bool()> receptionDisabled;        // main window's "Deshabilitar Recepción automática"
  std::function<void(const QString&)> openDocument;
  std::function<void(bool)> offenceButtonEnabled; // official-request window, when it exists
  std::function<void()> terminate;                // ask the application to end
};

class Tdm : public QObject {
  Q_OBJECT

 public:
  Tdm(std::filesystem::path folder, Prompter& prompter, DataModuleHooks hooks = {});
  ~Tdm() override;

  // The start-up; true when it ran to its end (an escaped error is shown by the general
  // error report and skips the rest).
  bool dmCreate();
  void dmDestroy();
  // dmCreate ran to its end: every table is open and the settings were read.
  bool startedUp() const { return startedUp_; }

  const std::filesystem::path& folder() const { return folder_; }
  Prompter& prompter() { return prompter_; }
  bool terminateRequested() const { return terminateRequested_; }
  void requestTerminate();

  // Tables in the order the data module declares them (check and index regeneration walk it).
  std::vector<DbfDataSet*> tables();
  std::unique_ptr<DbfDataSet> org, prov, ped, nac, tdoc, sexo, prior, pedp, sup, Est, expp, res, usu, estcent,
      tdel, tram, amb, carped, url;
  std::unique_ptr<MemoryDataSet> MTPedp, PedBol;
  std::unique_ptr<QueryDataSet> CpedT, Cped, qConsulta, qSup;
  static constexpr const char* kSequenceTable = "sec.dbf";

  // State
  QString VersionText;
  bool ReceptionIdle = true;
  bool PostPermitted = false;
  // True while the program saves a request on its own (a send marks it sent, an answer or a
  // state list moves its state): such an edit and save leave the request windows' working
  // images (edit.tif, edit.zip, docu.tif) alone, for they belong to the clerk's pending work.
  bool ProgramSaving = false;
  bool DomicEnabled = false;
  int MaxAnswers = 0;
  bool LoginRequired = false;
  bool PrintOnConfirm = false;
  bool Nominative = false;
  bool DocRequired = false;
  bool LiveScanEnabled = false;
  bool CheckSlipData = false;
  QTimer& timer() { return timer_; }

  // Operations
  int NextNumber(const QString& dataSetName);
  bool AssignNumber(DataSet& table, const QString& fieldName);
  bool campo_requerido(const QVariant& value, const QString& label);
  bool validar_letras(const QVariant& value);
  bool PostAllowed();
  static QVariant normalizar_nombre(const QVariant& value);
  QString GetAmb(const QString& key);
  QString GetAmbDef(const QString& key, const QString& defaultValue);
  bool SetAmb(const QString& key, const QString& value);
  void PackTable(DbfDataSet& table, bool regenerateIndexes);
  QString RequestFileName(const QString& prefix) const;
  void WriteLog(const QString& line);
  static QString Complement(const QString& text);
  static QString ReplaceText(const QString& source, const QString& pattern, const QString& replacement, int flags);
  bool IsEditingRequest() const;
  // The program's own save of the current request (marked sent, an answer or a state list
  // applied): `change` sets its fields between edit and post, with ProgramSaving on. A refused
  // or failed save is cancelled and rethrown; the record stays as it was.
  void SaveByProgram(DataSet& requests, const std::function<void()>& change);
  // One reception run, unless one is running. While an operation is in progress (OfficeBusy),
  // or a mail window holds ReceptionIdle, the run is deferred: it runs once, when the last
  // operation has ended and no request is being edited. A request being edited with no
  // operation in progress skips the run, as every tick does then.
  void ReceiveIfIdle();
  void TimerTick();
  bool OpenDocument(const QString& path);

 private:
  void CheckTables();
  void packAtStart(const char* fileName, const char* name);
  void openTables();
  void migrateMailPassword();
  void readReceptionFrequency();
  void readStartupSettings();
  void normaliseSettings();
  void declareTables();
  void runDeferredReception();
  void requestStateChanged(const DataSet& requests);
  // Tells the clerk why an edit, save or deletion of a record was refused (another
  // workstation holds it, or it changed meanwhile). The program's own saves get the refusal
  // back instead, for the operation to report in its own way.
  void recordRefused(DataSet& table, const RecordRefused& refusal);

  std::filesystem::path folder_;
  Prompter& prompter_;
  DataModuleHooks hooks_;
  QTimer timer_;
  bool terminateRequested_ = false;
  bool startedUp_ = false;
  bool receiving_ = false;
  bool receptionDeferred_ = false;
};

}  // namespace orq::store
