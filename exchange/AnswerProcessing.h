// Applying the central office's answers, once their files are in the program folder:
// the official answer with its image (procesar_contestacion), the personal answer or state
// change (procesar_contestacion_p), the official confirmation (procesar_confirmacion), the
// rejections (procesar_rechazo, procesar_rechazo_p); and the two tests the request windows'
// answer buttons make (tiene_contestacion, tiene_contestacion_p).
//
// Each operation returns true when a request record was updated, or when its answer came for a
// request already answered and was set aside with a journal line (an answered request never
// moves back; the message has nothing left to apply). A record is changed only as
// a whole: the answer image is first copied beside its final name, the record saved, and only
// then the image put in place; a refused save leaves record and stored image as they were.
// What the answers print and report goes through the hooks (windows and reports of other
// subsystems, wired by the program).
#pragma once

#include <QString>
#include <functional>

#include "store/UdmReg.h"

namespace orq::exchange {

// The activity journal window (TFreporte), as answer processing uses it.
class ActivityJournal {
 public:
  virtual ~ActivityJournal() = default;
  virtual void AddLine(const QString& line) = 0;
  virtual void ShowJournal() = 0;
};

struct AnswerHooks {
  ActivityJournal* journal = nullptr;
  // Prints every page of an image file under a title (the image print window); empty: not available.
  std::function<void(const QString& path, const QString& title)> printImage;
  // Prints the personal answer letter of the current personal request; empty: not available.
  std::function<void()> printPersonalLetter;
  // Applies the state lists of a "SETESTADO" message (the central-status window); empty:
  // such a message is not applied and stays on the server. The files' names carry
  // `filePrefix` in front (see setFilePrefix).
  std::function<bool(const QString& filePrefix)> procesar_estado;
};

class AnswerProcessing {
 public:
  AnswerProcessing(store::Tdm& dm, AnswerHooks hooks = {});

  bool procesar_contestacion();
  bool procesar_contestacion_p();
  bool procesar_confirmacion();
  bool procesar_rechazo();
  bool procesar_rechazo_p();
  bool procesar_estado();
  bool tiene_contestacion();
  bool tiene_contestacion_p();

  AnswerHooks& hooks() { return hooks_; }
  // Put in front of every answer file name (resp.dat → 3resp.dat): the reception counter of
  // the desktop-mail-client mode; empty for the office's own POP3 reception.
  void setFilePrefix(const QString& prefix) { filePrefix_ = prefix; }

 private:
  std::filesystem::path file(const char* name) const;
  bool exists(const char* name) const;
  void remove(std::initializer_list<const char*> names) const;
  // The record of the answer's request, made current; false when there is none of this office.
  bool locate(store::DataSet& requests, int number, int office);
  // Saves the record's new values as the program's own save; the answer image, when given,
  // replaces the stored file of `prefix` once the save has gone through. False (record and
  // files unchanged) when the save is refused.
  bool apply(store::DataSet& requests, const std::function<void()>& change, const QString& prefix = {},
             bool withImage = false, bool dropStoredImage = false);
  void journal(const QString& text);
  void showJournal();
  // The journal line of an answer whose image does not decode (it is not applied).
  void unreadableImage(const QString& kind, int number, const QString& failure);
  bool rejection(store::DataSet& requests, const QString& kind);
  // True (after its journal line) when `state`, other than "C", comes for the current request
  // of `requests` that is already answered: the answer's message is then done with, unapplied.
  bool lateForAnswered(store::DataSet& requests, const QString& kind, int number, const QString& state);
  // A confirmation or a rejection: resp.dat must say `state`; the record takes it with the
  // file number and, in `reasonField` when given, the answer's x_obs.
  bool stateAnswer(store::DataSet& requests, const QString& kind, const QString& state, const char* reasonField,
                   const std::function<QString(int number, const QString& reason)>& line);

  store::Tdm& dm_;
  AnswerHooks hooks_;
  QString filePrefix_;
};

}  // namespace orq::exchange
