#include "store/HeldRequest.h"

namespace orq::store {

HeldRequest::HeldRequest(Tdm& dm, DataSet& requests)
    : dm_(dm), requests_(requests), number_(requests["C_PED"].value()), office_(requests["C_REG"].value()) {}

bool HeldRequest::onHeldRequest() const {
  return requests_["C_PED"].value() == number_ && requests_["C_REG"].value() == office_;
}

bool HeldRequest::regainQuietly() {
  if (!requests_.active()) return false;
  // A new request has no key of its own yet; it is the record being inserted.
  if (requests_.state() == DataSetState::Insert) return true;
  if (onHeldRequest()) return true;
  if (requests_.state() != DataSetState::Browse || number_.isNull()) return false;
  // The index on the number finds it at once; a number that two offices share is looked for whole.
  if (requests_.findKey({number_}) && onHeldRequest()) return true;
  return requests_.locate({"C_PED", "C_REG"}, {number_, office_});
}

ShownRequests::ShownRequests(Tdm& dm) {
  if (dm.ped && dm.ped->active()) official_.emplace(dm, *dm.ped);
  if (dm.pedp && dm.pedp->active()) personal_.emplace(dm, *dm.pedp);
}

ShownRequests::~ShownRequests() {
  for (auto* held : {&official_, &personal_}) {
    if (!*held) continue;
    try {
      (*held)->regainQuietly();
    } catch (const std::exception&) {
      // A table that cannot be read now keeps its cursor where the operation left it.
    }
  }
}

bool HeldRequest::regain() {
  if (regainQuietly()) return true;
  dm_.prompter().message(QString("El pedido %1 ya no se encuentra en la tabla.\rNo se guardó el resultado de la operación.")
                             .arg(number_.toString()));
  return false;
}

}  // namespace orq::store
