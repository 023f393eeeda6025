// File names as the finger-image operations get them (text, relative to the current folder
// unless absolute), looked up without regard to case like every program-folder file.
#pragma once

#include <QString>
#include <filesystem>

namespace orq {

std::filesystem::path pathOf(const QString& name);
QString nameOf(const std::filesystem::path& path);

// True when the file exists, whatever the case of its name.
bool fileExists(const std::filesystem::path& file);

// Deletes the file whatever the case of its name; true when none is left.
bool removeFile(const std::filesystem::path& file);

}  // namespace orq
