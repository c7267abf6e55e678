// Reading a log whole and saving a list of lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exec/parallel.h"

namespace quillet {

struct FileResult {
  bool ok = false;
  std::string error;  // the system's reason when !ok ("No such file or directory", ...)
  // The scans that ran while the file was read saw every part whole: each
  // needs only its Finish over the text read. Otherwise they must run again.
  bool scanned = false;
};

// The first `headBytes` bytes of a regular file (all of a smaller one), its
// size, and its last byte ('\0' when it is empty). Errors as ReadWholeFile.
struct FileEnds {
  std::string head;
  std::size_t size = 0;
  char last = 0;
};
FileResult ReadFileEnds(const std::string& path, std::size_t headBytes, FileEnds& ends);

// Reads the regular file at `path` whole, as bytes, into `out` (replaced, or
// appended to when `append`). A directory, a missing path, a device or FIFO,
// or an unreadable file is not read and leaves `out` as it was. The file is
// opened for reading only.
FileResult ReadWholeFile(const std::string& path, std::string& out, bool append = false);

// How a big file is read: in a few parts for each of up to `maxThreads`
// threads (0: one per processor, 8 at most), none smaller than `partBytes`,
// read side by side, each thread taking the next part not yet taken. The `scans`
// are cut into the same parts and advanced by each part's thread as its bytes
// come in, while they are still in the processor's cache. Positions are the
// file's (1 is its first byte), also when appending.
//
// ScanWholeFile and ReadFilesInto may keep a stretch of the bytes only,
// [keep.from, keep.to) (a time window): `scans` then see the stretch as their
// buffer, and `wholeScans` all the bytes read. A file that turns out to have
// grown or been cut since its size was taken is then not `scanned`.
struct ByteStretch {
  std::size_t from = 0;
  std::size_t to = static_cast<std::size_t>(-1);
};
struct ReadOptions {
  std::size_t partBytes = std::size_t{8} << 20;
  unsigned maxThreads = 0;
  std::vector<PartScan*> scans;
  std::vector<PartScan*> wholeScans = {};
  ByteStretch keep = {};
};
FileResult ReadWholeFile(const std::string& path, std::string& out, bool append, const ReadOptions& options);

// A file of several read into one buffer: its bytes (`size` of them, its size
// when planned) go to `at`.
struct FilePlace {
  std::string path;
  std::size_t size = 0;
  std::size_t at = 0;
};

// Reads the files side by side into one buffer of `length` bytes, each at its
// place, through the scans as ReadWholeFile does (positions are the buffer's);
// every byte that no file covers is a line feed. When every part came in
// whole (`scanned`), the scans are ended (Finish) and the buffer, or the
// stretch `options.keep` of it, goes to `out`. `scanned` is false when a file
// could not be opened or read whole, or had another size than its place
// says: the caller reads the files another way.
FileResult ReadFilesInto(const std::vector<FilePlace>& files, std::size_t length, std::string& out,
                         const ReadOptions& options);

// Reads the files through the scans as ReadFilesInto does and ends them
// (Finish), but keeps nothing: the pages of bytes that every scan has let go
// of are taken over by later parts, as ScanWholeFile does.
FileResult ScanFiles(const std::vector<FilePlace>& files, std::size_t length, const ReadOptions& options);

// Reads the regular file at `path` whole through `options.scans`, as
// ReadWholeFile does, and ends them (Finish), but keeps only the file's first
// `headBytes` bytes, in `head`: a few steps of the read take over the pages
// of bytes that every scan has let go of (`PartScan::KeepFrom`), so the log
// is read in a few megabytes whatever its size, without the kernel's cost of
// fresh memory (where the kernel cannot move pages, 5.7 and older, they are
// fresh). When the file was cut or grew by more than a megabyte while it was
// read, or a move failed, `scanned` is false and the scans are not ended: the
// caller reads it whole. Errors as ReadWholeFile.
FileResult ScanWholeFile(const std::string& path, const ReadOptions& options, std::size_t headBytes, std::string& head);

// Empties `buffer` and gives its memory back to the system, a big buffer's
// pages on every processor side by side: one thread alone takes tens of
// milliseconds to free a log of a gigabyte.
void ReleaseSideBySide(std::string& buffer);

// The same, answering only whether it worked.
bool LoadTextFile(std::string& target, const std::string& path, bool append);

// The text after the last "/" or "\" of a path.
std::string_view FileNameOf(std::string_view path);

// True when `path` names a regular file (hidden or not).
bool IsRegularFile(const std::string& path);

// The size in bytes of the regular file at `path`, or -1.
long long FileSizeOf(const std::string& path);

// Writes each item followed by CR LF. Without `append` the lines go to a
// temporary file in the same folder that then replaces `path`, so a failure
// leaves any existing file as it was and no partial file behind.
FileResult WriteLines(const std::vector<std::string>& items, const std::string& path, bool append = false);

}  // namespace quillet
