#include "app/text_codec.h"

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

std::optional<std::string> EncodeTyped(const QString& text, LogEncoding encoding) {
  if (encoding == LogEncoding::Utf8) {
    // Lone surrogates cannot come out of UTF-8; they match nothing.
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text.at(i);
      if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        ++i;
      } else if (c.isSurrogate()) {
        return std::nullopt;
      }
    }
    return text.toStdString();
  }
  // Lone surrogates come out of toUtf8 as U+FFFD, which has no byte either.
  return TypedTextAsLogBytes(text.toStdString(), encoding);
}

}  // namespace quillet::app
