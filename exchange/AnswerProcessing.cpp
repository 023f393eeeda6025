#include "exchange/AnswerProcessing.h"

#include <QFile>

#include "base/Clock.h"
#include "base/FolderFile.h"
#include "exchange/AnswerFiles.h"
#include "exchange/AnsweredRequest.h"
#include "exchange/DataFile.h"
#include "exchange/Moments.h"
#include "imaging/checks/TiffDecoding.h"
#include "store/AnswerTitle.h"

namespace orq::exchange {
namespace {

using store::DataSet;

constexpr const char* kData = "resp.dat";
constexpr const char* kImage = "resp.tif";

QByteArray readAll(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setText(DataSet& requests, const char* field, const QString& value) {
  store::DataField& target = requests[field];
  target.setValue(target.size() > 0 ? value.left(target.size()) : value);
}

}  // namespace

AnswerProcessing::AnswerProcessing(store::Tdm& dm, AnswerHooks hooks) : dm_(dm), hooks_(std::move(hooks)) {}

std::filesystem::path AnswerProcessing::file(const char* name) const {
  return folderFile(AnswerFolder(dm_.folder()), (filePrefix_ + name).toStdString());
}

bool AnswerProcessing::exists(const char* name) const { return std::filesystem::is_regular_file(file(name)); }

void AnswerProcessing::remove(std::initializer_list<const char*> names) const {
  std::error_code ignored;
  for (const char* name : names) std::filesystem::remove(file(name), ignored);
}

void AnswerProcessing::journal(const QString& text) {
  if (hooks_.journal) hooks_.journal->AddLine(MomentText() + text);
}

void AnswerProcessing::showJournal() {
  if (hooks_.journal) hooks_.journal->ShowJournal();
}

void AnswerProcessing::unreadableImage(const QString& kind, int number, const QString& failure) {
  journal("  " + kind + " " + QString::number(number) +
          ": la imagen de la contestación (resp.tif) no se puede leer y la contestación no se aplicó: " + failure);
}

bool AnswerProcessing::locate(DataSet& requests, int number, int office) {
  if (number <= 0 || office <= 0 || !requests.active()) return false;
  if (requests.state() != store::DataSetState::Browse) return false;
  return requests.findKey({number}) && requests["C_REG"].asInteger() == office;
}

bool AnswerProcessing::apply(DataSet& requests, const std::function<void()>& change, const QString& prefix,
                             bool withImage, bool dropStoredImage) {
  const QString stored = prefix.isEmpty() ? QString() : dm_.RequestFileName(prefix);
  const std::filesystem::path storedPath = stored.isEmpty() ? std::filesystem::path() : folderFile(dm_.folder(), stored.toStdString());
  std::filesystem::path staged;
  if (withImage) {
    if (stored.isEmpty()) return false;
    staged = storedPath;
    staged += ".nuevo";
    std::error_code failed;
    std::filesystem::copy_file(file(kImage), staged, std::filesystem::copy_options::overwrite_existing, failed);
    if (failed) return false;
  }
  try {
    dm_.SaveByProgram(requests, change);
  } catch (const store::RecordRefused& refusal) {
    // Another workstation edits the request: the answer stays on the server for the next run.
    if (!staged.empty()) std::filesystem::remove(staged);
    journal("  Pedido " + requests["C_PED"].asString() + ": la contestación no se aplicó porque " +
            QString::fromStdString(refusal.what()) + "; se aplicará en la próxima recepción");
    return false;
  } catch (...) {
    if (!staged.empty()) std::filesystem::remove(staged);
    return false;
  }
  std::error_code ignored;
  if (dropStoredImage && !storedPath.empty()) std::filesystem::remove(storedPath, ignored);
  if (!staged.empty()) std::filesystem::rename(staged, storedPath);
  return true;
}

bool AnswerProcessing::procesar_contestacion() {
  if (!exists(kData) || !exists(kImage)) return false;
  const DataFileValues answer = DataFileValues::parse(readAll(file(kData)));
  DataSet& ped = *dm_.ped;
  const int number = answer.integer("c_ped");
  const QString imageFailure = imaging::TiffDecodingFailure(file(kImage));
  if (!imageFailure.isEmpty()) unreadableImage("Pedido Oficial", number, imageFailure);
  bool applied = imageFailure.isEmpty() && locate(ped, number, answer.integer("c_reg")) &&
                 apply(ped, [&] {
                   ped["N_EXPE"].setValue(answer.integer("n_expe"));
                   ped["F_CON"].setValue(Clock::today());
                   ped["M_CONTESTA"].setValue(true);
                   ped["C_EST"].setValue("C");
                 }, "c", true);
  if (applied) {
    const QString image = QString::fromStdString(folderFile(dm_.folder(), dm_.RequestFileName("c").toStdString()).string());
    if (hooks_.printImage) {
      hooks_.printImage(image, store::AnswerTitle(ped));
    } else {
      journal("  Pedido Oficial " + QString::number(number) +
              " Contestado: la imagen de la contestación quedó guardada sin imprimir (impresión no disponible)");
      showJournal();
    }
  }
  remove({kData, kImage});
  return applied;
}

bool AnswerProcessing::procesar_contestacion_p() {
  if (!exists(kData)) return false;
  const DataFileValues answer = DataFileValues::parse(readAll(file(kData)));
  const QString imageFailure = exists(kImage) ? imaging::TiffDecodingFailure(file(kImage)) : QString();
  if (!imageFailure.isEmpty()) unreadableImage("Pedido Personal", answer.integer("c_ped"), imageFailure);
  const bool withImage = exists(kImage) && imageFailure.isEmpty();
  DataSet& pedp = *dm_.pedp;
  const int number = answer.integer("c_ped");
  const QString state = answer.text("c_est");
  const QString result = answer.text("c_res");
  const bool knownState = state == "T" || state == "C" || state == "R";
  const bool found = knownState && (!exists(kImage) || withImage) && locate(pedp, number, answer.integer("c_reg"));
  if (found && lateForAnswered(pedp, "Pedido Personal", number, state)) {
    remove({kData, kImage});
    return true;
  }
  const bool applied = found &&
                       apply(pedp, [&] {
                         setText(pedp, "C_EST", state);
                         pedp["N_EXPE"].setValue(answer.integer("n_expe"));
                         if (state != "T") {
                           pedp["F_CON"].setValue(Clock::today());
                           setText(pedp, "N_CERT", answer.text("n_cert"));
                           setText(pedp, "X_OBS", answer.text("x_obs"));
                           setText(pedp, "C_RECHAZO", answer.text("c_rechazo"));
                           setText(pedp, "C_RES", result);
                         }
                       }, "cp", withImage, result == "R");
  if (applied) {
    const QString request = QString::number(number);
    if (state == "R") journal("  Pedido Personal " + request + " Rechazado");
    if (state == "C") {
      if (result != "R" || withImage) journal("  Pedido Personal " + request + " Contestado");
      else journal("  Pedido Personal " + request + " Contestado por vía postal, carta certificada número " +
                   answer.text("n_cert"));
      if (dm_.PrintOnConfirm) {
        if (hooks_.printPersonalLetter) hooks_.printPersonalLetter();
        else journal("  Pedido Personal " + request + ": la carta de contestación no se imprimió (impresión no disponible)");
      }
    }
    if (state == "T") journal("  Pedido Personal " + request + " Recibido y en Trámite");
    if (withImage) {
      const QString image = QString::fromStdString(folderFile(dm_.folder(), dm_.RequestFileName("cp").toStdString()).string());
      if (hooks_.printImage) hooks_.printImage(image, store::AnswerTitle(pedp));
      else journal("  Pedido Personal " + request +
                   ": la imagen de la contestación quedó guardada sin imprimir (impresión no disponible)");
    }
    showJournal();
  }
  remove({kData, kImage});
  return applied;
}

bool AnswerProcessing::lateForAnswered(DataSet& requests, const QString& kind, int number, const QString& state) {
  if (state == "C" || !IsAnswered(requests)) return false;
  journal(LateStateLine(kind, number, state));
  showJournal();
  return true;
}

bool AnswerProcessing::stateAnswer(DataSet& requests, const QString& kind, const QString& state,
                                   const char* reasonField,
                                   const std::function<QString(int number, const QString& reason)>& line) {
  if (!exists(kData)) return false;
  const DataFileValues answer = DataFileValues::parse(readAll(file(kData)));
  const int number = answer.integer("c_ped");
  const QString reason = answer.text("x_obs");
  const bool found = answer.text("c_est") == state && locate(requests, number, answer.integer("c_reg"));
  if (found && lateForAnswered(requests, kind, number, state)) {
    remove({kData});
    return true;
  }
  const bool applied = found && apply(requests, [&] {
    requests["N_EXPE"].setValue(answer.integer("n_expe"));
    requests["C_EST"].setValue(state);
    if (reasonField) setText(requests, reasonField, reason);
  });
  if (applied) {
    journal(line(number, reason));
    showJournal();
  }
  remove({kData});
  return applied;
}

bool AnswerProcessing::procesar_confirmacion() {
  return stateAnswer(*dm_.ped, "Pedido Oficial", "T", nullptr, [](int number, const QString&) {
    return "  Pedido Oficial " + QString::number(number) + " Recibido y en Trámite";
  });
}

bool AnswerProcessing::rejection(DataSet& requests, const QString& kind) {
  return stateAnswer(requests, kind, "R", "X_RECHAZO", [&kind](int number, const QString& reason) {
    return "  " + kind + " " + QString::number(number) + " Rechazado. Observaciones:" + reason;
  });
}

bool AnswerProcessing::procesar_rechazo() { return rejection(*dm_.ped, "Pedido Oficial"); }

bool AnswerProcessing::procesar_rechazo_p() { return rejection(*dm_.pedp, "Pedido Privado"); }

bool AnswerProcessing::procesar_estado() { return hooks_.procesar_estado && hooks_.procesar_estado(filePrefix_); }

bool AnswerProcessing::tiene_contestacion() {
  DataSet& ped = *dm_.ped;
  if (!ped["M_CONTESTA"].asBoolean()) {
    dm_.prompter().show("Error", "El pedido no ha sido contestado", PromptButtons::Ok);
    return false;
  }
  const QString stored = dm_.RequestFileName("c");
  if (!ped["B_RESP"].value().toByteArray().isEmpty() ||
      (!stored.isEmpty() && std::filesystem::is_regular_file(folderFile(dm_.folder(), stored.toStdString()))))
    return true;
  dm_.prompter().message("Este pedido no posee contestación");
  return false;
}

bool AnswerProcessing::tiene_contestacion_p() {
  const QString state = (*dm_.pedp)["C_EST"].asString();
  if (state == "C" || state == "R") return true;
  dm_.prompter().show("Error", "El pedido no ha sido contestado o rechazado", PromptButtons::Ok);
  return false;
}

}  // namespace orq::exchange
