// How the windows turn log bytes into text and typed text into log bytes.
//
// The log and every result are bytes. A text is shown as UTF-8 when it is valid
// UTF-8, else as Windows-1252. Text the user types is searched for in the
// loaded log's encoding: UTF-8 when the whole log is valid UTF-8, else
// Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "logio/encoding.h"

namespace quillet::app {

using quillet::EncodingOf;
using quillet::IsValidUtf8;
using quillet::LogEncoding;

// The text of `bytes` for display.
QString DisplayText(std::string_view bytes);

// Windows-1252 bytes as text (every byte maps; the five unassigned bytes keep
// their C1 code points).
QString FromWindows1252(std::string_view bytes);

// Typed text as log bytes. Empty result (std::nullopt) when some character has
// no byte in `encoding`: such a text matches nothing in the log.
std::optional<std::string> EncodeTyped(const QString& text, LogEncoding encoding);

}  // namespace quillet::app
