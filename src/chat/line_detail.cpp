#include "chat/chat.h"

namespace quillet {

namespace {

constexpr std::size_t npos = std::string_view::npos;

LineDetail MakeDetail(std::string_view line, std::size_t headingLength, std::size_t textStart) {
  LineDetail d;
  d.found = true;
  d.heading.reserve(headingLength + 6);
  d.heading += "<  ";
  d.heading += line.substr(0, headingLength);
  d.heading += "  >";
  d.text = textStart < line.size() ? std::string(line.substr(textStart)) : std::string();
  return d;
}

}  // namespace

LineDetail SplitResultLine(std::string_view line) {
  // Markers are found in any letter case, each as its first occurrence in the
  // whole line; "say: " is tried first, so an admin say splits at the "say: "
  // of its command word.
  static const NoCaseNeedle kSay("say: ");
  static const NoCaseNeedle kLongMarkers[] = {NoCaseNeedle("say_team: "), NoCaseNeedle("amx_csay: "),
                                              NoCaseNeedle("amx_tsay: ")};
  static const NoCaseNeedle kPsay(" amx_psay to ");

  if (const std::size_t d = kSay.FindIn(line, 0); d != npos) {
    return MakeDetail(line, d + 4, d + 5);  // heading through the colon
  }
  for (const NoCaseNeedle& marker : kLongMarkers) {
    if (const std::size_t d = marker.FindIn(line, 0); d != npos) {
      return MakeDetail(line, d + 9, d + 10);
    }
  }
  if (const std::size_t d = kPsay.FindIn(line, 0); d != npos) {
    // The target's name ends at the first " : " after the marker.
    if (const std::size_t e = line.find(" : ", d); e != npos) {
      return MakeDetail(line, e + 2, e + 3);  // heading ends in " :"
    }
  }
  return {};
}

LineDetail SplitAmxLine(std::string_view line) {
  const std::size_t p = line.find(": ");
  if (p == npos) return {};
  return MakeDetail(line, p, p + 2);
}

}  // namespace quillet
