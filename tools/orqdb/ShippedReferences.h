// The rows of the reference tables as the program ships them: one CSV file per table
// (prov.csv, nac.csv, ...), UTF-8, a first line naming the table's columns. The package puts
// them in /usr/share/orq-regional/referencias; a build gathers them in build/data/referencias.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/orqdb/DemoData.h"

namespace orq::tools {

// Where the shipped rows are looked for, in this order: share/orq-regional/referencias and
// data/referencias in the running program's folder and in each folder above it (/usr/bin
// finds /usr/share/..., build/app finds build/data/...).
std::vector<std::filesystem::path> referenceFolderCandidates(const std::filesystem::path& programFolder);

// The first candidate of the running program that holds every reference table's file.
// Throws std::runtime_error naming the places looked at when none does.
std::filesystem::path shippedReferenceFolder();

// The rows of one file, column -> text (a leading UTF-8 byte-order mark is no part of them). Throws std::invalid_argument naming the file and
// line of a malformed line, a row whose length is not the header's, or a blank or repeated column name.
std::vector<DemoRow> readReferenceRows(const std::filesystem::path& file);

// Every reference table's rows from `folder`, by table file as the installation spells it.
std::map<std::string, std::vector<DemoRow>> shippedReferenceRows(const std::filesystem::path& folder);

}  // namespace orq::tools
