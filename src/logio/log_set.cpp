#include "logio/log_set.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <system_error>

#include "logio/file_io.h"
#include "logio/time_window.h"
#include "text/log_view.h"

namespace quillet {

namespace {

namespace fs = std::filesystem;

bool EndsInLogNoCase(const std::string& name) {
  constexpr std::string_view kSuffix = ".log";
  return name.size() >= kSuffix.size() && EqualNoCase(std::string_view(name).substr(name.size() - kSuffix.size()), kSuffix);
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

LogSet ReadLogSet(const LogPaths& paths, Progress& progress) {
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
  progress.Begin(total);
  // "Cancelar" is looked at before each file and once after the last.
  const auto cancelled = [&progress] {
    progress.Yield();
    if (!progress.Cancelled()) return false;
    progress.End();
    return true;
  };
  for (const std::string& path : paths.files) {
    if (cancelled()) return CancelledSet();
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
    progress.Show("Reading log ", static_cast<std::int64_t>(read.size()));
  }
  if (cancelled()) return CancelledSet();
  progress.End();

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
