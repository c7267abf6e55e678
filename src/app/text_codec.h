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

namespace quillet::app {

enum class LogEncoding { Utf8, Windows1252 };

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Runs of ASCII are skipped eight bytes at a time.
bool IsValidUtf8(std::string_view bytes);

// The encoding of a whole log.
LogEncoding EncodingOf(std::string_view log);

// The text of `bytes` for display.
QString DisplayText(std::string_view bytes);

// Windows-1252 bytes as text (every byte maps; the five unassigned bytes keep
// their C1 code points).
QString FromWindows1252(std::string_view bytes);

// Typed text as log bytes. Empty result (std::nullopt) when some character has
// no byte in `encoding`: such a text matches nothing in the log.
std::optional<std::string> EncodeTyped(const QString& text, LogEncoding encoding);

}  // namespace quillet::app
