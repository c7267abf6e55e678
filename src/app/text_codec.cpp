/*
 * Turns log bytes into a QString through the UTF-8 text DisplayUtf8 returns.
 */
#include "app/text_codec.h"

#include "text/encoding.h"

namespace quillet::app {

QString DisplayText(std::string_view bytes) {
  const std::string text = DisplayUtf8(bytes);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quillet::app
