/*
 * Reads and writes one small JSON record holding the player's level and ball list. On the way in,
 * Read bounds the file and hands its text to Parse, which fills a record only after each field has
 * passed its checks. On the way out, Write turns the record into text with Format, puts it in a
 * temporary file beside the old one and renames it into place. Failures come back as a status or
 * false, with a sentence for the player. Only Folder and SetFolder touch the settings store; the
 * file work gets its folder as an argument.
 */
#include "persistence/cloud_save.h"

#include "persistence/sprefs.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zz {
namespace {

// Builds a failed result. The record keeps its defaults (level 0, no balls), so no partly parsed
// value leaves with a refusal.
CloudReadResult Refuse(CloudStatus status, std::string why) {
  CloudReadResult r;
  r.status = status;
  r.why = std::move(why);
  return r;
}

std::string Errno(int e) { return std::strerror(e); }

// Writes all of `data`; false with errno set on failure.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal arrived before any byte was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // One write may take fewer bytes than asked: if 10 of 16 go out, the next round sends the
    // remaining 6.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string CloudSave::Folder() { return SPrefs::GetString(kFolderKey); }

void CloudSave::SetFolder(std::string_view folder) { SPrefs::SetString(kFolderKey, folder); }

std::string CloudSave::RecordPath(std::string_view folder) {
  std::string path(folder);
  // "/a" and "/a/" both give "/a/zigzag-progress.json". An empty folder would give the bare file
  // name, relative to the working directory, so Read and Write turn it away before calling this.
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(kFileName);
  return path;
}

std::optional<std::int32_t> CloudSave::ParseEntry(std::string_view entry) {
  while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.remove_prefix(1);
  while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
  // std::from_chars takes a leading minus but not a plus, so the plus is dropped here: " +7 "
  // gives 7.
  if (!entry.empty() && entry.front() == '+') entry.remove_prefix(1);
  if (entry.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
  // The whole entry must be used up. "12a" stops at the "a" and is refused, and "3000000000" fails
  // as out of 32-bit range.
  if (ec != std::errc() || end != entry.data() + entry.size()) return std::nullopt;
  return value;
}

CloudReadResult CloudSave::Parse(std::string_view text) {
  // Checked before parsing, so an oversized text never reaches the JSON parser. Read relies on
  // this too, for a file that fills its buffer.
  if (text.size() > kMaxRecordBytes)
    return Refuse(CloudStatus::Malformed, "the cloud copy is larger than " + std::to_string(kMaxRecordBytes) + " bytes");
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Refuse(CloudStatus::Malformed, "the cloud copy is not valid JSON");
  if (!doc.is_object()) return Refuse(CloudStatus::Malformed, "the cloud copy is not a JSON object");

  const auto level = doc.find(kLevelKey);
  if (level == doc.end()) return Refuse(CloudStatus::Malformed, "the cloud copy has no \"UserGameLevel\"");
  // A number written as 12.0 is a float to the JSON library and is refused, even though its value
  // is whole.
  if (!level->is_number_integer())
    return Refuse(CloudStatus::Malformed, "\"UserGameLevel\" in the cloud copy is not a whole number");
  // An unsigned value above INT64_MAX has no signed equivalent, so it is clamped and the range
  // check below refuses it.
  const std::int64_t levelValue = level->is_number_unsigned() && level->get<std::uint64_t>() > INT64_MAX
                                      ? INT64_MAX
                                      : level->get<std::int64_t>();
  if (levelValue < 0 || levelValue > kMaxLevel)
    return Refuse(CloudStatus::Malformed, "\"UserGameLevel\" in the cloud copy is outside 0 ... " + std::to_string(kMaxLevel));

  const auto balls = doc.find(kBallsKey);
  if (balls == doc.end()) return Refuse(CloudStatus::Malformed, "the cloud copy has no \"UserGameBalls\"");
  if (!balls->is_string()) return Refuse(CloudStatus::Malformed, "\"UserGameBalls\" in the cloud copy is not a text");
  // Refers to the string inside doc, as do the views cut from it below; the result takes its own
  // copy before doc goes away.
  const std::string& list = balls->get_ref<const std::string&>();
  if (!list.empty()) {
    size_t entries = 0;
    // The "<=" lets a trailing comma count as one more, empty entry: "1,0," has size 4, entries
    // begin at 0, 2 and 4, and the loop ends with begin at 5.
    for (size_t begin = 0; begin <= list.size(); ++entries) {
      size_t end = list.find(',', begin);
      if (end == std::string::npos) end = list.size();
      // Tested before the current entry is counted, so exactly 1024 entries pass and the 1025th is
      // refused.
      if (entries >= kMaxBallEntries)
        return Refuse(CloudStatus::Malformed, "\"UserGameBalls\" in the cloud copy has more than " +
                                                  std::to_string(kMaxBallEntries) + " entries");
      const std::string_view entry = std::string_view(list).substr(begin, end - begin);
      // An empty entry means "not owned"; anything else must be a whole number.
      if (!entry.empty() && !ParseEntry(entry))
        return Refuse(CloudStatus::Malformed,
                      "entry " + std::to_string(entries + 1) + " of \"UserGameBalls\" in the cloud copy is not a whole number");
      begin = end + 1;
    }
  }
  CloudReadResult r;
  r.status = CloudStatus::Ok;
  // The cast cannot lose anything, because the level was limited to kMaxLevel above.
  r.record.level = static_cast<std::int32_t>(levelValue);
  r.record.balls = list;
  return r;
}

// The limits that Parse enforces are not checked here. The balls text must be valid UTF-8, because
// dump throws on anything else.
std::string CloudSave::Format(const CloudRecord& record) {
  nlohmann::json doc = nlohmann::json::object();
  doc[std::string(kLevelKey)] = record.level;
  doc[std::string(kBallsKey)] = record.balls;
  return doc.dump(1) + "\n";
}

CloudReadResult CloudSave::Read(std::string_view folder) {
  if (folder.empty()) return Refuse(CloudStatus::Off, "the cloud copy is off: no folder is set");
  const std::string path = RecordPath(folder);
  struct stat dir {};
  // The folder is tested on its own first, because opening the record gives ENOENT both for an
  // absent folder and for an absent file, and only the second means Missing.
  if (::stat(std::string(folder).c_str(), &dir) != 0)
    return Refuse(CloudStatus::Unreadable, "the cloud folder " + std::string(folder) + " cannot be reached: " + Errno(errno));
  if (!S_ISDIR(dir.st_mode)) return Refuse(CloudStatus::Unreadable, std::string(folder) + " is not a folder");
  // Non-blocking open: a pipe or device planted under the record's name must not hang the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, since building the message strings may change errno.
    const int e = errno;
    if (e == ENOENT) return Refuse(CloudStatus::Missing, "there is no cloud copy in " + std::string(folder) + " yet");
    return Refuse(CloudStatus::Unreadable, "the cloud copy cannot be read: " + Errno(e));
  }
  struct stat st {};
  std::string text;
  CloudReadResult result;
  // Asks about the opened descriptor, not the path, so the type and size belong to the very file
  // that is read below.
  if (::fstat(fd, &st) != 0) {
    result = Refuse(CloudStatus::Unreadable, "the cloud copy cannot be read: " + Errno(errno));
  } else if (!S_ISREG(st.st_mode)) {
    result = Refuse(CloudStatus::Unreadable, "the cloud copy is not a plain file");
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxRecordBytes) {
    result = Refuse(CloudStatus::Malformed, "the cloud copy is larger than " + std::to_string(kMaxRecordBytes) + " bytes");
  } else {
    // Read one byte past the cap, so a file that grew after fstat is still caught.
    text.resize(kMaxRecordBytes + 1);
    size_t got = 0;
    bool failed = false;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        failed = true;
        result = Refuse(CloudStatus::Unreadable, "the cloud copy cannot be read: " + Errno(errno));
        break;
      }
      // End of file. A file that has outgrown the limit fills the buffer instead, with 16385
      // bytes, and Parse refuses it by its size.
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    // After a read error the partial text is not parsed, so the Unreadable result set in the loop
    // stands.
    if (!failed) {
      text.resize(got);
      result = Parse(text);
    }
  }
  ::close(fd);
  return result;
}

bool CloudSave::Write(std::string_view folder, const CloudRecord& record, std::string& why) {
  if (folder.empty()) {
    why = "the cloud copy is off: no folder is set";
    return false;
  }
  const std::string path = RecordPath(folder);
  // Kept in the record's own folder because a rename replaces a file atomically only within one
  // file system. The process id keeps two running games from sharing a temporary file.
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  const std::string text = Format(record);
  // O_TRUNC reuses a leftover from an earlier process with the same id, and O_NOFOLLOW makes the
  // open fail if the name is a symbolic link.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = "the cloud copy cannot be written in " + std::string(folder) + ": " + Errno(errno);
    return false;
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the record's
  // name on an incomplete file.
  bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  const int writeErr = errno;
  // close stands first in the expression so that it runs even when the write has failed.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    why = "the cloud copy cannot be written: " + Errno(writeErr);
    ::unlink(temp.c_str());  // our own half-written temporary, never the record
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    why = "the cloud copy cannot be replaced: " + Errno(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself survives a power cut once the folder is synced.
  const int dirFd = ::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open or sync the folder does not fail the call, as the new record is already in
  // place.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  why.clear();
  return true;
}

}  // namespace zz
