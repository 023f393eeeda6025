// PrintsLine: the line of a request window that tells whether the request carries
// fingerprints and from which capture, either stored with the request or captured and
// waiting for the request's save. After a capture the clerk sees at once that the prints are
// attached; it follows the request from record to record and from save to save.
#pragma once

#include <QLabel>

#include "store/UdmReg.h"

namespace orq::requests {

class PrintsLine : public QLabel, public store::DataSetObserver {
 public:
  // `cardPrefix` and `liveScanPrefix`: the request's stored files ("h"/"z", "hp"/"zp").
  PrintsLine(store::Tdm& dm, store::DataSet& request, QString cardPrefix, QString liveScanPrefix);
  ~PrintsLine() override;
  PrintsLine(const PrintsLine&) = delete;
  PrintsLine& operator=(const PrintsLine&) = delete;

  // Shows the request's prints as they are now (the captures call it once they handed over).
  void refresh();

 private:
  void dataSetChanged(store::DataSet& dataSet, store::DataSetChange change) override;

  store::Tdm& dm_;
  store::DataSet& request_;
  QString cardPrefix_, liveScanPrefix_;
};

}  // namespace orq::requests
