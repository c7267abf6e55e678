/*
 * Draws and erases the one-line progress display on standard error. Scan code reports through the
 * Progress hooks (Begin, OnYield, End), while the thread started by StartTicking redraws with Tick
 * every kEvery. Both sides share stage_, caption_, maximum_, value_ and width_ under mutex_. Stop
 * sets stopped_, wipes the line, and wakes and joins the ticker, after which nothing draws again.
 * StopLineOnWrite calls Stop at its first write, so report bytes never land on the line.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>

namespace quillet::cli {

namespace {
// A scan's steps are looked at once every so many: a scan makes millions.
constexpr std::int64_t kStepsBetweenLooks = 4096;
// The line stays within a terminal of 80 columns.
constexpr std::size_t kMostBytes = 79;
}  // namespace

ProgressLine::ProgressLine(std::ostream& err, bool terminal, Clock clock)
    : err_(err), terminal_(terminal), clock_(std::move(clock)), start_(clock_()) {
  KeepShows(true);
}

// Joins the ticker before the members it reads are destroyed. A joinable std::thread left in
// destruction would call std::terminate.
ProgressLine::~ProgressLine() { Stop(); }

void ProgressLine::StartTicking() {
  // A second call does nothing, and without a terminal no thread starts.
  if (!terminal_ || ticker_.joinable()) return;
  ticker_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!stopped_) {
      // The predicate lets Stop's notify end the wait at once instead of after up to 200 ms.
      stopping_.wait_for(lock, kEvery, [this] { return stopped_; });
      if (stopped_) break;
      // The lock is released because Tick takes mutex_ itself, and std::mutex is not recursive.
      lock.unlock();
      Tick();
      lock.lock();
    }
  });
}

void ProgressLine::Stage(std::string text) {
  const std::lock_guard lock(mutex_);
  stage_ = std::move(text);
  // A new stage drops the previous scan's caption and percentage.
  caption_.clear();
  maximum_ = 0;
}

void ProgressLine::Stop() {
  {
    const std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
    // The wipe happens under the lock, so no Tick can redraw between setting stopped_ and clearing
    // the screen.
    Wipe();
  }
  stopping_.notify_all();
  // The join comes after the notify, outside the lock, so the ticker can wake, see stopped_ and
  // leave.
  if (ticker_.joinable()) ticker_.join();
}

void ProgressLine::Tick() {
  const auto now = clock_();
  const std::lock_guard lock(mutex_);
  // Nothing shows during the first kDelay after construction, after Stop, or before any stage is
  // set.
  if (!terminal_ || stopped_ || now - start_ < kDelay || stage_.empty()) return;
  std::string text = "quillet-cli: " + stage_;
  if (!caption_.empty()) {
    text += ": ";
    text += caption_;
    if (maximum_ > 0) {
      // Example: value_ 2500 of maximum_ 10000 gives 0.25, shown as "(25%)". The clamp keeps an
      // overrun at 100%.
      const double part = std::clamp(value_ / maximum_, 0.0, 1.0);
      text += " (" + std::to_string(static_cast<int>(std::floor(part * 100))) + "%)";
    }
  }
  if (text.size() > kMostBytes) {
    std::size_t cut = kMostBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a whole character
    text.resize(cut);
  }
  // Blanks over what is left of a longer line.
  const std::size_t width = text.size();
  // Example: a 60-byte line followed by a 40-byte one gets 20 spaces to cover the old tail.
  if (width < width_) text.append(width_ - width, ' ');
  err_ << '\r' << text << std::flush;
  // width_ keeps the widest line drawn so far, which is what Wipe must blank.
  width_ = std::max(width, width_);
}

void ProgressLine::Begin(double maximum) {
  SkipYields(0);
  const std::lock_guard lock(mutex_);
  caption_.clear();
  maximum_ = maximum;
  value_ = 0;
}

void ProgressLine::End() {
  const std::lock_guard lock(mutex_);
  caption_.clear();
}

void ProgressLine::OnYield() {
  SkipYields(kStepsBetweenLooks - 1);
  // shown_.fresh is read and cleared without the lock. Only the formatted caption and value are
  // published under mutex_ for the ticker.
  if (!shown_.fresh) return;
  shown_.fresh = false;
  const std::lock_guard lock(mutex_);
  caption_ = CaptionText(shown_.prefix, shown_.number, shown_.suffix);
  value_ = static_cast<double>(shown_.number);
}

void ProgressLine::Wipe() {
  // With nothing on screen, nothing is written.
  if (width_ == 0) return;
  err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}

void StopLineOnWrite::First() {
  // Only the first write stops the line; every later write goes straight to the target.
  if (written_) return;
  written_ = true;
  line_.Stop();
}

StopLineOnWrite::int_type StopLineOnWrite::overflow(int_type ch) {
  First();
  // An eof argument is a flush request: not_eof reports success without writing a byte.
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  return target_->sputc(traits_type::to_char_type(ch));
}

std::streamsize StopLineOnWrite::xsputn(const char* s, std::streamsize n) {
  First();
  return target_->sputn(s, n);
}

// A flush alone is forwarded and does not wipe the line.
int StopLineOnWrite::sync() { return target_->pubsync(); }

}  // namespace quillet::cli
