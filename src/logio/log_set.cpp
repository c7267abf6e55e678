#include "logio/log_set.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <optional>
#include <system_error>

#include "exec/hit_scan.h"
#include "exec/parallel.h"
#include "logio/file_io.h"
#include "logio/time_window.h"
#include "text/log_view.h"

namespace quillet {

namespace {

namespace fs = std::filesystem;

bool EndsInLogNoCase(const std::string& name) {
  constexpr std::string_view kSuffix = ".log";
  return name.size() >= kSuffix.size() &&
         EqualNoCase(std::string_view(name).substr(name.size() - kSuffix.size()), kSuffix);
}

std::optional<LogPathError> AddFolder(const std::string& folder, std::vector<std::string>& files) {
  std::error_code ec;
  std::vector<std::string> found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    if (EndsInLogNoCase(it->path().filename().string()) && IsRegularFile(path)) found.push_back(path);
  }
  if (ec) return LogPathError{folder, ec.message()};
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return std::nullopt;
}

LogSet CancelledSet() {
  LogSet set;
  set.cancelled = true;
  return set;
}

}  // namespace

std::optional<LogPathError> ExpandLogArguments(const std::vector<std::string>& arguments, LogPaths& paths) {
  LogPaths expanded;
  for (const std::string& argument : arguments) {
    std::error_code ec;
    const fs::file_status status = fs::status(argument, ec);
    if (status.type() == fs::file_type::not_found) return LogPathError{argument, "No such file or directory"};
    if (ec) return LogPathError{argument, ec.message()};
    if (fs::is_regular_file(status)) {
      expanded.files.push_back(argument);
    } else if (fs::is_directory(status)) {
      if (auto error = AddFolder(argument, expanded.files)) return error;
    } else {
      return LogPathError{argument, "not a regular file or folder"};
    }
  }
  expanded.singleFile = arguments.size() == 1 && expanded.files.size() == 1 && expanded.files[0] == arguments[0];
  paths = std::move(expanded);
  return std::nullopt;
}

LogSetPlace LogSetPlaceOf(const LogHeader& header, std::string_view path) {
  const std::optional<LogTime> time = LogTimeOf(header.date, header.time);
  // A header without a readable time sorts after every one with a time.
  return {!time.has_value(), time.value_or(0), path};
}

namespace {

// A file's first bytes hold its header line: the check looks no further
// unless they hold no "Log file started" at all. The first few kilobytes
// are read, then more when the phrase is not among them.
constexpr std::size_t kHeadBytes[] = {4096, 65536};

struct PlannedFile {
  FileResult read;
  FileEnds ends;
  LogHeader header;
  bool known = true;
};

PlannedFile PlanFile(const std::string& path) {
  static const NoCaseNeedle kStarted(kLogStartedPhrase);
  PlannedFile file;
  for (const std::size_t headBytes : kHeadBytes) {
    file.read = ReadFileEnds(path, headBytes, file.ends);
    if (!file.read.ok) return file;
    const LogView head(file.ends.head);
    file.header = ReadLogHeader(head);
    // Not a log by its first bytes: certain when they are the whole file, or
    // hold the phrase (its first place is too early); else the phrase may
    // stand further on.
    file.known = file.header.valid || file.ends.size == file.ends.head.size() || head.FindNoCase(kStarted, 1) != 0;
    if (file.known) break;
  }
  file.ends.head = {};
  return file;
}

// The files' lines read a few bytes at a time, as they will lie in the set's buffer.
class PlannedSource : public TextSource {
 public:
  explicit PlannedSource(const LogSetPlan& plan) : plan_(plan) {}
  ~PlannedSource() override { Close(); }
  std::size_t Size() const override { return plan_.length; }
  bool Failed() const { return failed_; }

  std::string_view Bytes(std::size_t at, std::size_t n) override {
    n = std::min(n, plan_.length - std::min(at, plan_.length));
    if (at < cachedAt_ || at + n > cachedAt_ + cached_.size()) Load(at, std::max<std::size_t>(n, kLook));
    return std::string_view(cached_).substr(at - cachedAt_, n);
  }

 private:
  static constexpr std::size_t kLook = 65536;

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // Reads the buffer's bytes [at, at + n) (fewer at its end) into the cache.
  void Load(std::size_t at, std::size_t n) {
    n = std::min(n, plan_.length - at);
    cached_.assign(n, '\n');  // a byte between two files is a line feed
    cachedAt_ = at;
    const auto after = [](std::size_t offset, const LogSetFile& file) { return offset < file.offset + file.size; };
    for (auto it = std::upper_bound(plan_.files.begin(), plan_.files.end(), at, after);
         it != plan_.files.end() && it->offset < at + n; ++it) {
      const std::size_t from = std::max(at, it->offset), to = std::min(at + n, it->offset + it->size);
      if (!Open(static_cast<std::size_t>(it - plan_.files.begin()))) return;
      std::size_t done = 0;
      while (done < to - from) {
        const ssize_t r = ::pread(fd_, cached_.data() + (from - at) + done, to - from - done,
                                  static_cast<off_t>(from - it->offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
          failed_ = true;
          return;
        }
        done += static_cast<std::size_t>(r);
      }
    }
  }

  bool Open(std::size_t file) {
    if (file == open_ && fd_ >= 0) return true;
    Close();
    open_ = file;
    fd_ = ::open(plan_.files[file].path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) failed_ = true;
    return fd_ >= 0;
  }

  const LogSetPlan& plan_;
  std::string cached_;
  std::size_t cachedAt_ = 0;
  int fd_ = -1;
  std::size_t open_ = 0;
  bool failed_ = false;
};

}  // namespace

std::vector<FilePlace> LogSetPlan::Places() const {
  std::vector<FilePlace> places;
  places.reserve(files.size());
  for (const LogSetFile& file : files) places.push_back({file.path, file.size, file.offset});
  return places;
}

LogSetPlan PlanLogSet(const LogPaths& paths) {
  std::vector<PlannedFile> planned(paths.files.size());
  RunSideBySide(
      paths.files.size(), [&](std::size_t k) { planned[k] = PlanFile(paths.files[k]); }, ProcessorsToUse());
  LogSetPlan plan;
  std::vector<std::size_t> kept;
  for (std::size_t k = 0; k < planned.size(); ++k) {
    const PlannedFile& file = planned[k];
    if (!file.known) plan.known = false;
    if (!file.read.ok) {
      plan.leftOut.push_back({paths.files[k], file.read.error});
    } else if (!file.header.valid && !paths.singleFile) {
      plan.leftOut.push_back({paths.files[k], "Not a Cs Log !"});
    } else {
      kept.push_back(k);
    }
  }
  std::vector<LogSetPlace> places;
  places.reserve(kept.size());
  for (const std::size_t k : kept) places.push_back(LogSetPlaceOf(planned[k].header, paths.files[k]));
  std::vector<std::size_t> order(kept.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t k = kept[order[i]];
    const PlannedFile& file = planned[k];
    plan.files.push_back({paths.files[k], plan.length, file.ends.size, file.header});
    plan.length += file.ends.size;
    if (i + 1 < order.size() && (file.ends.size == 0 || file.ends.last != '\n')) ++plan.length;
  }
  if (!plan.files.empty()) plan.header = plan.files.front().header;
  return plan;
}

std::optional<ByteStretch> PlannedWindowInOrder(const LogSetPlan& plan, const TimeWindow& window) {
  PlannedSource source(plan);
  const ByteStretch kept = TimeWindowStretchInOrder(source, window);
  if (source.Failed()) return std::nullopt;
  return kept;
}

LogSet ReadLogSet(const LogPaths& paths, Progress& progress) {
  // A read that shows its progress goes file by file, and may be cancelled
  // between two.
  if (paths.singleFile || &progress != &NoProgress()) return ReadLogSetOneByOne(paths, progress);
  const LogSetPlan plan = PlanLogSet(paths);
  if (plan.known) {
    LogSet set;
    const FileResult read = ReadFilesInto(plan.Places(), plan.length, set.buffer, ReadOptions{});
    if (read.ok && read.scanned) {
      set.header = plan.header;
      set.files = plan.files;
      set.leftOut = plan.leftOut;
      return set;
    }
  }
  return ReadLogSetOneByOne(paths);
}

LogSet ReadLogSetOneByOne(const LogPaths& paths, Progress& progress) {
  LogSet set;
  if (paths.singleFile) {
    const FileResult read = ReadWholeFile(paths.files[0], set.buffer);
    if (!read.ok) {
      set.leftOut.push_back({paths.files[0], read.error});
      return set;
    }
    set.header = ReadLogHeader(LogView(set.buffer));
    set.files.push_back({paths.files[0], 0, set.buffer.size(), set.header});
    return set;
  }

  // The files are read one after another into one buffer, in the order
  // given; when that is already their order and none needs a line feed, the
  // buffer is the set as it stands (a folder's files by name are mostly in
  // time order). Otherwise it is joined anew in order.
  std::string read;
  // Room for every file at once: the buffer is never moved while it grows.
  std::size_t expected = 0;
  for (const std::string& path : paths.files) expected += static_cast<std::size_t>(std::max(FileSizeOf(path), 0LL));
  read.reserve(expected);
  std::vector<LogSetFile> kept;
  double total = 0;
  for (const std::string& path : paths.files) total += static_cast<double>(std::max(0LL, FileSizeOf(path)));
  // A file a step: "Cancelar" is looked at before each file and once after the last.
  std::size_t next = 0;
  const auto readFile = [&]() -> std::optional<std::int64_t> {
    if (next == paths.files.size()) return std::nullopt;
    const std::string& path = paths.files[next++];
    const std::size_t offset = read.size();
    const FileResult result = ReadWholeFile(path, read, /*append=*/true);
    if (!result.ok) {
      set.leftOut.push_back({path, result.error});
    } else if (const LogHeader header = ReadLogHeader(LogView(std::string_view(read).substr(offset))); !header.valid) {
      set.leftOut.push_back({path, "Not a Cs Log !"});
      read.resize(offset);
    } else {
      kept.push_back({path, offset, read.size() - offset, header});
    }
    return static_cast<std::int64_t>(read.size());
  };
  if (!RunCountingSteps(total, "Reading log ", readFile, progress)) return CancelledSet();

  std::vector<LogSetPlace> places;
  places.reserve(kept.size());
  for (const LogSetFile& file : kept) places.push_back(LogSetPlaceOf(file.header, file.path));
  std::vector<std::size_t> order(kept.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });

  bool asRead = true;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const LogSetFile& file = kept[order[i]];
    const bool last = i + 1 == order.size();
    if (order[i] != i || (!last && (file.size == 0 || read[file.offset + file.size - 1] != '\n'))) asRead = false;
  }
  if (asRead) {
    set.buffer = std::move(read);
    set.files = std::move(kept);
  } else {
    std::size_t total = 0;
    for (const LogSetFile& file : kept) total += file.size + 1;
    set.buffer.reserve(total);
    for (std::size_t i = 0; i < order.size(); ++i) {
      LogSetFile file = kept[order[i]];
      const std::string_view bytes = std::string_view(read).substr(file.offset, file.size);
      file.offset = set.buffer.size();
      set.buffer.append(bytes);
      if (i + 1 < order.size() && (bytes.empty() || bytes.back() != '\n')) set.buffer.push_back('\n');
      set.files.push_back(std::move(file));
    }
    ReleaseSideBySide(read);
  }
  if (!set.files.empty()) set.header = set.files.front().header;
  return set;
}

}  // namespace quillet
