/*
 * Reads the installation's salt from the ini file, or makes one from 16 bytes, written as 32 hex
 * digits, and stores it.
 */
#include "shared/exchange_salt.h"

#include <sys/random.h>

#include <cstdio>

#include "shared/ini_file.h"

namespace quend {

namespace {

bool IsSalt(const std::string& s) {
  if (s.size() != 32) return false;
  // Lower case only, as %02x writes it: a salt containing A to F is replaced.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string ExchangeSalt(IniFile& ini, FileResult* written) {
  // Reset first, since a salt that is found returns without writing.
  if (written) *written = {};
  std::string salt = ini.ReadString(kSaltSection, kSaltKey, "", 64);
  if (IsSalt(salt)) return salt;
  unsigned char bytes[16] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  salt.clear();
  for (unsigned char b : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    salt += hex;
  }
  FileResult r = ini.WriteString(kSaltSection, kSaltKey, salt);
  if (written) *written = r;
  return salt;
}

}  // namespace quend
