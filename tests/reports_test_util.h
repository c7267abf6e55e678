// Helpers of the scores, server variables and player info tests.
#pragma once

#include <string>
#include <vector>

#include "exec/progress.h"
#include "text/player_list.h"

namespace quillet::test {

// A player token without its quotes: name<uid><auth><team>.
inline std::string Tok(const std::string& name, const std::string& uid, const std::string& auth,
                       const std::string& team) {
  return name + "<" + uid + "><" + auth + "><" + team + ">";
}

inline PlayerList ListOf(const std::vector<std::string>& names) {
  PlayerList list;
  for (const std::string& n : names) list.Add(n);
  return list;
}

// Records every call of the progress protocol in order: "B:max", "Y",
// "S:caption", "C" (a cancel test) and "E". Cancels from the start when asked.
class StepLog : public Progress {
 public:
  explicit StepLog(bool cancelAtOnce = false) : cancel_(cancelAtOnce) {}
  void Begin(double maximum) override { steps.push_back("B:" + std::to_string(static_cast<long long>(maximum))); }
  void OnYield() override { steps.push_back("Y"); }
  void OnShow(std::string_view prefix, std::int64_t number, std::string_view suffix) override {
    steps.push_back("S:" + CaptionText(prefix, number, suffix));
  }
  bool Cancelled() override {
    steps.push_back("C");
    return cancel_;
  }
  void End() override { steps.push_back("E"); }
  std::vector<std::string> steps;

 private:
  bool cancel_;
};

}  // namespace quillet::test
