// What a file name that came with a mail message may become in the program folder. The name
// is the sender's word only: a path ("../../x", "/etc/x", "C:\x") keeps its last component,
// control characters go, and a name that is empty, a dot name, or that of a table, memo or
// index file is refused, so that no attachment is ever written outside the folder or over the
// program's own data.
//
// The reception writes only the answer files into the folder; a clerk saving an attachment
// there is kept off the program's own files (IsProgramFile).
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

namespace orq::exchange {

std::optional<QString> SafeAttachmentName(const QString& name);

// The files answer processing reads, as the central office names them.
inline constexpr const char* kAnswerFileNames[] = {"resp.dat", "resp.tif", "EstOfi.DAT", "EstPriv.DAT"};

// One of kAnswerFileNames, in any case.
bool IsAnswerFileName(const QString& name);

// True when a file of this name in the program folder `folder` belongs to the program: a
// table, memo or index; a program (Vadelo, Tactora, orqdb, bmp2wsq, wsq2bmp, any file with
// an extension of programs, or an executable file there without an extension); a stored
// request file (h1.12, dp77.112, c1.12, ...); a setting or installed picture (.INI,
// fmodelo.bemepe, amputado.bmp); a working file of the windows (docu.tif, huella.tif,
// logp.txt, the operations log).
bool IsProgramFile(const std::filesystem::path& folder, const QString& name);

}  // namespace orq::exchange
