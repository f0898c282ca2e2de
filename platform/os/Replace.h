#pragma once
// A new version of a file is written beside it and put in its place whole, or not at all: the
// target is the old file or the complete new one, whatever happens to the writer (an error, an
// exception, a cancel, a kill).
//
//   kv::os::ReplacementFile out(target);   // a temporary file in the target's folder
//   out.Write(bytes);                      // or let a library fill out.TempPath() by name
//   out.Commit();                          // renamed over the target; without it, removed
#include <filesystem>
#include <string>
#include <string_view>

namespace kv::os {

class ReplacementFile {
 public:
  // A symbolic link is followed to the file it names, so the link stays and its file is
  // replaced. Refuses a target that is a folder or a file the user may not write (75), and
  // raises 76 when the folder does not exist, 70 when it may not be written, 75 otherwise,
  // each naming the target. Temporary files that killed writers of the same target left
  // behind are removed first.
  explicit ReplacementFile(const std::filesystem::path& target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The file that Commit replaces (the link's target for a link) and the temporary file.
  const std::filesystem::path& Target() const { return target_; }
  const std::filesystem::path& TempPath() const { return temp_; }

  // Appends to the temporary file; raises 61 when the disk is full, 75 otherwise.
  void Write(std::string_view bytes);

  // Flushes the temporary file to disk, gives it the old file's mode (a new file keeps
  // 0666 less the umask), renames it over the target and flushes the folder. On failure the
  // old file is untouched, the temporary is removed and the error raised names the target.
  // Content written by name into TempPath() counts as well as Write's.
  void Commit();
  // Removes the temporary file now; the target stays as it was.
  void Discard() noexcept;
  bool Committed() const { return committed_; }

 private:
  [[noreturn]] void Fail(int err, const std::string& what);

  std::filesystem::path target_, temp_;
  int fd_ = -1;
  bool replacing_ = false;
  bool committed_ = false;
  unsigned mode_ = 0;
  long long uid_ = -1, gid_ = -1;
};

// The prefix of the temporary files made for `target`'s file name (".NAME.tmp-"), so that
// callers and tests can recognise them.
std::string TemporaryPrefix(const std::filesystem::path& target);

}  // namespace kv::os
