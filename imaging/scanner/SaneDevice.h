// The scanner as SANE offers it: the library's session, the devices it finds, one open
// device with its options, and the acquisition of one page into a Leptonica image.
//
// SANE describes every setting of a device as a named option with a type, a unit and a
// constraint (a range, a list of numbers or a list of texts). The scanner window sets the
// well-known ones (resolution, mode, depth, source, scan area, brightness, contrast) where
// the device has them, and shows all of them to the clerk in the options dialog and the
// options viewer.
#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

#include "imaging/pages/Pix.h"

namespace orq::imaging {

// A failure reported by SANE, with its own text.
class SaneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// SANE is started by the first session and stays up until the process ends: sane_exit would
// unload the backends, whose state (and the memory some of them never give back) lives in
// their own globals, and a later sane_init would not read the configuration again anyway.
class SaneSession {
 public:
  SaneSession();
  SaneSession(const SaneSession&) = delete;
  SaneSession& operator=(const SaneSession&) = delete;

  struct Device {
    QString name;         // what sane_open takes ("test:0")
    QString description;  // vendor, model and kind
  };
  std::vector<Device> devices() const;
};

struct SaneOption {
  int index = 0;
  QString name;   // "resolution"; empty for groups
  QString title;
  QString type;   // "BOOL", "INT", "FIXED", "STRING", "BUTTON", "GROUP"
  QString unit;   // "mm", "dpi", "%", ... or empty
  QString constraint;         // "NONE", "RANGE", "WORD_LIST", "STRING_LIST"
  QStringList allowed;        // the range's minimum, maximum and step, or the list's items
  QString value;              // current value as text (arrays joined by ", ")
  bool active = false;
  bool settable = false;
};

class SaneDevice {
 public:
  // Opens the device; throws SaneError.
  SaneDevice(const SaneSession& session, const QString& name);
  ~SaneDevice();
  SaneDevice(const SaneDevice&) = delete;
  SaneDevice& operator=(const SaneDevice&) = delete;

  std::vector<SaneOption> options() const;
  // Sets a number option (INT or FIXED; geometry in millimetres even when the device counts
  // pixels at `dpi`) to the allowed value nearest `value`. False when the device has no
  // such active option.
  bool setNumber(const char* name, double value, int dpi = 0);
  // Sets a text or list option from its text (numbers and booleans too, for the options
  // dialog); throws SaneError when the device refuses it.
  void setText(int index, const QString& text);
  // Sets a text option to the first of `choices` it offers (compared without case, a choice
  // matches an item that contains it). False when none is offered.
  bool choose(const char* name, const QStringList& choices);
  // Items of a text-list option; empty when there is none.
  QStringList choicesOf(const char* name) const;

  // Scans one page. Empty when the device has no page to give (feeder empty, cancelled);
  // throws SaneError on a device failure.
  PixPtr acquirePage();

 private:
  int find(const char* name) const;
  void* handle_ = nullptr;
};

}  // namespace orq::imaging
