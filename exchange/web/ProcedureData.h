// The procedure data text of the internet-application service: name=value items, each ended
// by "|". Text after the last "|" is not an item. Values are looked up by name; the first
// item with that name counts.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orq::exchange::web {

QStringList SplitProcedureData(const QString& reply);
// The value of the first item named `name` (exact name); none when no item has it.
std::optional<QString> ProcedureValue(const QStringList& items, const QString& name);

}  // namespace orq::exchange::web
