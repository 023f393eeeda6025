// What a received message may write, the same on the POP3 road and on the desktop mail
// client's, into the reception's own work folder (AnswerFolder; two workstations receiving at
// once never read each other's answer files): only the answer files (resp.dat, resp.tif, EstOfi.DAT,
// EstPriv.DAT; the image sent as .tiff is written as .tif) under safe names, with `prefix` in
// front (the desktop mail client's reception counter), over a file of the same name in any
// case. Any other attachment is not written at all, whatever it is called, so that no sender
// can put files into the program folder.
#pragma once

#include <QStringList>
#include <filesystem>
#include <memory>
#include <vector>

#include "exchange/MimeMessage.h"

namespace orq::exchange {

// Where this process's reception writes the answer files of the message it applies.
std::filesystem::path AnswerFolder(const std::filesystem::path& programFolder);

// The parts that stand for the message's attachments: those of a multipart/mixed message, or
// the whole body of an application/octet-stream one; nothing for any other message.
std::vector<mime::MessagePart> AttachedParts(const std::shared_ptr<const vmime::message>& message);

// Writes the answer files among `parts` and returns the names of the other attachments, which
// are left unwritten. A file that cannot be written is thrown with its name and the cause.
QStringList WriteAnswerFiles(const std::vector<mime::MessagePart>& parts, const std::filesystem::path& folder,
                             const QString& prefix = {});

}  // namespace orq::exchange
