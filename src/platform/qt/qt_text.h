#pragma once
// The widget edge: the program's Windows-1252 bytes against Qt's Unicode strings.
#include <QChar>
#include <QString>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace quend {

// Every Windows-1252 character lies in the basic plane: one byte, one UTF-16 unit.
inline QString ToQt(std::string_view cp1252) {
  QString out(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
  QChar* d = out.data();
  for (size_t i = 0; i < cp1252.size(); ++i)
    d[i] = QChar(static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(cp1252[i]))));
  return out;
}
inline std::string FromQt(const QString& text) {
  return Utf8ToCp1252(text.toStdString());
}

// "\r\n" and a lone "\r" break the line.
inline QString LineBreaks(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The lower-case mnemonic letter of a text ("Bibliothe&k" -> 'k'), or a null QChar.
inline QChar MnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// The text without its mnemonic marks; "&&" stays one "&".
inline QString WithoutMnemonic(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// Keeps the text as shown but drops its mnemonic: single "&" go, "&&" stays as it is.
inline QString DropMnemonic(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        out += QLatin1String("&&");
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace quend
