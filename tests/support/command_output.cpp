/*
 * Runs a shell command through popen and reads its output in pieces until fread yields nothing;
 * only then does pclose wait for its end.
 */
#include "support/command_output.h"

#include <cstdio>

namespace quend::test {

std::string CommandOutput(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int closed = pclose(p);
  if (status) *status = closed;
  return out;
}

}  // namespace quend::test
