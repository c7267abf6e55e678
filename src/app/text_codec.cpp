#include "app/text_codec.h"

#include "text/encoding.h"

namespace quillet::app {

QString FromWindows1252(std::string_view bytes) {
  QString s(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = s.data();
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    *out++ = QChar(static_cast<char16_t>(Windows1252CodePoint(b)));
  }
  return s;
}

QString DisplayText(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return FromWindows1252(bytes);
}

}  // namespace quillet::app
