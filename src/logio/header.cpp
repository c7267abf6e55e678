/*
 * Takes a log's start date and time from the text before its first start phrase.
 */
#include "logio/header.h"

namespace quillet {

LogHeader ReadLogHeader(const LogView& buf) {
  static const NoCaseNeedle kStarted(kLogStartedPhrase);
  LogHeader h;
  const Pos p = buf.FindNoCase(kStarted, 1);
  if (p < 24) return h;  // also p == 0: not found
  h.valid = true;
  h.date = buf.Mid(p - 23, 10);
  h.time = buf.Mid(p - 10, 8);
  return h;
}

}  // namespace quillet
