// The rules of request records, attached to the data module's table events so that they
// apply whatever window or program path edits a record: new-record defaults, the ordered
// checks before a save, numbering, the hand-over of captured images to the request's stored
// files, the clean-up when editing starts or is cancelled, delete confirmations and file
// clean-up, the refresh after every save, the offence filter, and the pre-send check of a
// personal request.
//
// The program creates one RequestRules right after the data module and keeps it for the
// data module's life; the windows reach the pre-send check and the offence filter text
// through it. What the rules need of windows and services comes in through the hooks.
#pragma once

#include <functional>

#include "requests/SlipCheck.h"
#include "requests/WorkingFiles.h"
#include "store/UdmReg.h"

namespace orq::requests {

struct RequestRulesHooks {
  std::function<bool()> personalWindowShowing;  // the personal-request window is on screen
  std::function<QString()> signedInLogin;       // the user signed in at start; unset: C_LOGIN is left alone
  SlipCheck* slipCheck = nullptr;               // unset: the pre-send check skips the slip
};

class RequestRules {
 public:
  RequestRules(store::Tdm& dm, RequestRulesHooks hooks = {});
  ~RequestRules();
  RequestRules(const RequestRules&) = delete;
  RequestRules& operator=(const RequestRules&) = delete;

  // The offence selection window's description filter, in lower case (empty: every row).
  QString tdelFilterText;

  // The pre-send check of the current personal request: true when the send may go on.
  bool validar_pedido_p();
  // Whether the current personal request, in edit or insert state, passes the checks of its
  // save, as a save the program asks for (the refusal's message is shown). For actions
  // that must know before they change anything outside, such as the central office's copy
  // of the security code. Numbering and the images' hand-over can still fail the save.
  bool personalRecordWouldSave();

  // Table events, by the data module's handler names.
  void pedNewRecord(store::DataSet& ped);
  void pedpNewRecord(store::DataSet& pedp);
  void BeforeEdit(store::DataSet& request);
  void AfterCancel(store::DataSet& request);
  void pedAfterEdit(store::DataSet& ped);
  void pedpAfterEdit(store::DataSet& pedp);
  void pedC_ORGChange(store::DataField& body);
  void pedpC_TRAMChange(store::DataField& procedure);
  void pedBeforePost(store::DataSet& ped);
  void pedpBeforePost(store::DataSet& pedp);
  void pedBeforeDelete(store::DataSet& ped);
  void pedpBeforeDelete(store::DataSet& pedp);
  void supBeforeInsert(store::DataSet& sup);
  void supBeforePost(store::DataSet& sup);
  void orgBeforePost(store::DataSet& org);
  void FlushBuffers(store::DataSet& table);
  bool tdelFilterRecord(store::DataSet& tdel);

 private:
  void attach();
  void detach();
  void attachFieldChanges(store::DataSet& table);
  void refuseUnless(bool passed) const;
  // The request's delete, once confirmed: its stored files with these prefixes go with it.
  void confirmDelete(const QStringList& prefixes);
  void deleteConfirmedFiles(store::DataSet& table);
  void refuseMisfit(store::DbfDataSet& record);
  void pedpRecordChecks(store::DataSet& pedp);
  void pedpImageChecks();
  // The save's last step: the planned working files become the request's stored files and
  // the working files go; a failed copy refuses the save and keeps them.
  void handOverAndClean(const store::DataSet& requests, const std::vector<WorkingFiles::HandOver>& plan);
  bool slipKindMatches(store::DataSet& pedp);
  bool slipAllowsSending();
  QString programVersion() const;
  QVariant setting(const QString& key) const;

  store::Tdm& dm_;
  RequestRulesHooks hooks_;
  // The working files of the official and of the personal request window.
  WorkingFiles officialFiles_, personalFiles_;
  const WorkingFiles& filesOf(const store::DataSet& requests) const;
  std::vector<QString> filesOfDeletedRequest_;
};

}  // namespace orq::requests
