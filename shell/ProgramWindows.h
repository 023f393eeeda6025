// The windows and modules the program makes once, after the data module, and keeps until it
// ends; and the list that makes them, in their fixed order. Windows that later versions
// bring stand in the list as pending, in their place.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/Prompter.h"
#include "central/windows/UCompPedBol.h"
#include "central/windows/UEstCent.h"
#include "central/windows/UInfMensual.h"
#include "central/windows/USelInternet.h"
#include "exchange/MailExchange.h"
#include "exchange/windows/UConfigMail.h"
#include "exchange/windows/UInboxMail.h"
#include "exchange/windows/UMailCheck.h"
#include "exchange/windows/UNewMail.h"
#include "exchange/windows/URecEst.h"
#include "exchange/windows/URepOpMail.h"
#include "imaging/windows/UConfigLiveScan.h"
#include "imaging/windows/UBioVerif.h"
#include "imaging/windows/UDigFich.h"
#include "imaging/windows/UImgDig.h"
#include "imaging/windows/UTwainScan.h"
#include "imaging/windows/UVerImg.h"
#include "imaging/windows/Utw_cap.h"
#include "reports/ureporte.h"
#include "requests/RequestRules.h"
#include "requests/windows/RequestWindows.h"
#include "shell/UAbout.h"
#include "shell/UAdminUsu.h"
#include "shell/UConfig.h"
#include "store/UdmReg.h"
#include "store/windows/FPurgReg.h"
#include "widgets/UInfoWnd.h"
#include "widgets/UListado.h"
#include "widgets/USplash.h"

namespace orq::shell {

class TFMenu;

struct ProgramWindows {
  widgets::TFListado* Listado = nullptr;  // made with the main window, before the data module
  requests::RequestRules* Rules = nullptr;  // made with the data module, before the windows
  // The program makes it before the rules, whose pre-send check uses it; the windows' list
  // makes it when nobody did.
  std::unique_ptr<central::SlipOperations> Slips;
  std::unique_ptr<TFConfig> Config;
  std::unique_ptr<TFAdminUsu> AdminUsu;
  std::unique_ptr<store::TFPurgReg> PurgReg;
  std::unique_ptr<TAboutBox> About;
  std::unique_ptr<widgets::TInfoWnd> InfoWnd;
  std::unique_ptr<widgets::TFSplash> Splash;
  // The scanner window before the windows that scan through it.
  std::unique_ptr<imaging::TTwainForm> Twain;
  std::unique_ptr<imaging::TTwainCaps> TwainCaps;
  std::unique_ptr<imaging::TFDigFich> DigFich;
  std::unique_ptr<imaging::TFImgDig> ImgDig;
  std::unique_ptr<imaging::TFVerImg> VerImg;
  std::unique_ptr<imaging::TFConfigLiveScan> ConfigLiveScan;
  requests::RequestWindows Requests;
  std::unique_ptr<central::TFSelInternet> SelInternet;
  std::unique_ptr<central::TFEstCent> EstCent;
  std::unique_ptr<central::TFInfMensual> InfMensual;
  std::unique_ptr<central::TFCompPedBol> CompPedBol;
  // The operator's fingerprint identification: at start-up and for personal requests.
  std::unique_ptr<imaging::TFBioVerif> BioVerif;
  // The mail windows come before the mail module they show: emptying the set (`= {}`) goes
  // in this order.
  std::unique_ptr<exchange::TFConfigMail> ConfigMail;
  std::unique_ptr<exchange::TFInboxMail> InboxMail;
  std::unique_ptr<exchange::TFNewMail> NewMail;
  std::unique_ptr<exchange::TFMailCheck> MailCheck;
  std::unique_ptr<exchange::TFRepOpMail> RepOpMail;
  std::unique_ptr<exchange::MailExchange> Mail;
  std::unique_ptr<exchange::TSMime> Transport;  // made by the data module's start
  std::unique_ptr<exchange::TFRecEst> RecEst;
  std::unique_ptr<reports::TFreporte> Reporte;
  std::unique_ptr<exchange::ActivityJournal> Journal;  // answer processing's view of Reporte
};

// The transport the data module's start makes (usaOutlook chooses its mode).
void CreateTransport(ProgramWindows& windows, store::Tdm& dm);

struct CreationStep {
  const char* className;
  const char* caption;
  // Empty: the window comes with a later version; made fresh on each use: see `note`.
  std::function<void(ProgramWindows&, store::Tdm&, TFMenu&)> create;
  const char* note = "";
};

const std::vector<CreationStep>& CreationList();

// Makes every window of the list that exists, in order.
void CreateWindows(ProgramWindows& windows, store::Tdm& dm, TFMenu& menu);

}  // namespace orq::shell
