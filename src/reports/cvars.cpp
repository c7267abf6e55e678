// The server variables scan.
#include "reports/cvars.h"

#include "text/token.h"

namespace quillet {

std::string ServerVarText(const ServerVar& var) {
  std::string text;
  text.reserve(var.name.size() + 3 + var.value.size());
  text += var.name;
  text += " = ";
  text += var.value;
  return text;
}

HitScan ServerVarsScan(std::function<std::string(const ServerVar&)> write) {
  return PhraseHitScan(
      kServerVarPhrase,
      [write = std::move(write)](const LogView& buf, Pos p, Lines& lines) {
        const Pos nameStart = p + 15;
        const QuotedText name = UpToQuote(buf, nameStart);
        // The value starts after the closing quote, " = " and the opening quote.
        lines.push_back(write(ServerVar{name.text, UpToQuote(buf, name.quote + 5).text}));
      },
      "Scanning Vars.");
}

Lines ScanServerVars(const LogView& buf, Progress& progress) { return RunHitScan(buf, ServerVarsScan(), progress); }

}  // namespace quillet
