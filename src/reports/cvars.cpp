// The server variables scan.
#include "reports/cvars.h"

#include "text/token.h"

namespace quillet {

HitScan ServerVarsScan() {
  return PhraseHitScan(
      kServerVarPhrase,
      [](const LogView& buf, Pos p, Lines& lines) {
        const Pos nameStart = p + 15;
        const QuotedText name = UpToQuote(buf, nameStart);
        // The value starts after the closing quote, " = " and the opening quote.
        const std::string_view value = UpToQuote(buf, name.quote + 5, 1).text;
        std::string line(name.text);
        line += " = ";
        line += value;
        lines.push_back(std::move(line));
      },
      "Scanning Vars.");
}

Lines ScanServerVars(const LogView& buf, Progress& progress) { return RunHitScan(buf, ServerVarsScan(), progress); }

}  // namespace quillet
