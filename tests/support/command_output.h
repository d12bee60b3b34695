#pragma once
// What a shell command prints on its standard output, for tests that check the program's files
// with independent readers (pdftotext, python3, khal …).
#include <string>

namespace quend::test {

// Runs the command through the shell; its standard output, whole. status, when given, gets
// pclose's status (-1 when the command could not be started).
std::string CommandOutput(const std::string& command, int* status = nullptr);

}  // namespace quend::test
