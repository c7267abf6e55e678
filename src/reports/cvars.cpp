#include "reports/cvars.h"

namespace quillet {

std::vector<std::string> ScanServerVars(const LogView& buf, Progress& progress) {
  progress.Begin(static_cast<double>(buf.Length()));
  std::vector<std::string> lines;
  ScanServerVarsIn(buf, buf.Whole(), lines, progress);
  progress.End();
  return lines;
}

std::string ServerVarText(const ServerVar& var) {
  std::string text;
  text.reserve(var.name.size() + 3 + var.value.size());
  text += var.name;
  text += " = ";
  text += var.value;
  return text;
}

void ScanServerVarsIn(const LogView& buf, HitRange range, const std::function<void(const ServerVar&)>& emit,
                      Progress& progress) {
  static const NoCaseNeedle kCvar(kServerVarPhrase);
  Pos p = range.from;
  while (p > 0) {
    progress.Yield();
    p = buf.FindNoCase(kCvar, p, range.to);
    if (p > 0) {
      const Pos nameStart = p + 15;
      const Pos nameQuote = buf.WalkForwardTo('"', nameStart);
      // The value starts after the closing quote, " = " and the opening quote.
      const Pos valueStart = nameQuote + 5;
      const Pos valueQuote = buf.WalkForwardTo('"', valueStart, 1);
      emit(ServerVar{buf.Range(nameStart, nameQuote - 1), buf.Range(valueStart, valueQuote - 1)});
      p += 1;
    }
    if (progress.Cancelled()) break;
    progress.Show("Scanning Vars.", p);
  }
}

void ScanServerVarsIn(const LogView& buf, HitRange range, std::vector<std::string>& lines, Progress& progress) {
  ScanServerVarsIn(
      buf, range, [&](const ServerVar& var) { lines.push_back(ServerVarText(var)); }, progress);
}

}  // namespace quillet
