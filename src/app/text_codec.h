// How the windows show log bytes as text.
//
// The log and every result are bytes. A text is shown as UTF-8 when it is valid
// UTF-8, else as Windows-1252. Text the user types goes to the searches as its
// UTF-8 bytes; they look for each of its byte forms.
#pragma once

#include <QString>
#include <string_view>

namespace quillet::app {

// The text of `bytes` for display (the rule of DisplayUtf8).
QString DisplayText(std::string_view bytes);

}  // namespace quillet::app
