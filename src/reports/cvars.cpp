#include "reports/cvars.h"

namespace quillet {

std::vector<std::string> ScanServerVars(const LogView& buf, Progress& progress) {
  progress.Begin(static_cast<double>(buf.Length()));
  std::vector<std::string> lines;
  ScanServerVarsIn(buf, buf.Whole(), lines, progress);
  progress.End();
  return lines;
}

void ScanServerVarsIn(const LogView& buf, HitRange range, std::vector<std::string>& lines, Progress& progress) {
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
      std::string line(buf.Range(nameStart, nameQuote - 1));
      line += " = ";
      line += buf.Range(valueStart, valueQuote - 1);
      lines.push_back(std::move(line));
      p += 1;
    }
    if (progress.Cancelled()) break;
    progress.Show("Scanning Vars.", p);
  }
}

}  // namespace quillet
