// The commands of orqdb, the table tool. Each returns the process exit code; errors are
// thrown (DbfError, std::invalid_argument) and reported by main.
#pragma once

#include <string>
#include <vector>

namespace orq::tools {

using Args = std::vector<std::string>;

int installCommand(const Args& args);
int schemaCommand(const Args& args);
int dumpCommand(const Args& args);
int checkCommand(const Args& args);
int reindexCommand(const Args& args);
int repairCommand(const Args& args);
int packCommand(const Args& args);
int putCommand(const Args& args);
int setCommand(const Args& args);
int deleteCommand(const Args& args);
int sqlCommand(const Args& args);
int startCommand(const Args& args);
int verifyCommand(const Args& args);
int sendCommand(const Args& args);
int receiveCommand(const Args& args);
int printCommand(const Args& args);
int scanCommand(const Args& args);
int statusCommand(const Args& args);
int qualityCommand(const Args& args);
int referencesCommand(const Args& args);

// A usage mistake: main prints the usage text and exits 2.
struct UsageError {
  std::string what;
};

// Throws UsageError{usage} unless there are between `least` and `most` arguments.
void expectArgs(const Args& args, size_t least, size_t most, const char* usage);

}  // namespace orq::tools
