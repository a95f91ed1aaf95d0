/*
 * Parses the configuration document into typed values and does the file reading and writing around
 * it. These functions report failure by returning false with a text in `error`, and hand over
 * their result only when everything succeeded. Reading is capped in size, and writing goes through
 * a temporary file, so a failed write leaves the previous document in place.
 */
#include "persistence/remote_config_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <limits>

namespace zz {
namespace {
std::string SystemError(const std::string& what, const std::string& path) {
  // Reads errno, so it has to run before a cleanup call such as close or unlink can change it.
  return what + " " + path + ": " + std::strerror(errno);
}
}  // namespace

bool ParseRemoteDocument(std::string_view text, RemoteValues& out, std::string& error) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    error = std::string("not JSON (") + e.what() + ")";
    return false;
  }
  if (!doc.is_object()) {
    error = std::string("not a JSON object but ") + doc.type_name();
    return false;
  }
  // Values are gathered locally, so an entry rejected halfway leaves `out` as it was.
  RemoteValues values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const nlohmann::json& v = it.value();
    if (v.is_boolean()) {
      // Bools are stored as 1 or 0 and are then read as integers.
      values.emplace(it.key(), int64_t{v.get<bool>() ? 1 : 0});
    } else if (v.is_number_unsigned()) {
      // This branch must precede the integer one, because is_number_integer is also true for
      // unsigned numbers. 9223372036854775808, one above the int64_t maximum, would otherwise turn
      // negative.
      const uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        error = "\"" + it.key() + "\" is out of range";
        return false;
      }
      values.emplace(it.key(), static_cast<int64_t>(u));
    } else if (v.is_number_integer()) {
      values.emplace(it.key(), v.get<int64_t>());
    } else if (v.is_number_float()) {
      values.emplace(it.key(), v.get<double>());
    } else if (v.is_string()) {
      values.emplace(it.key(), v.get<std::string>());
    } else {
      // A null, array or nested object rejects the whole document, not just its own entry.
      error = "\"" + it.key() + "\" is " + v.type_name() + ", not a number or a string";
      return false;
    }
  }
  out = std::move(values);
  return true;
}

std::string_view KindName(const RemoteValue& value) {
  // The numbers follow the order of the alternatives in RemoteValue and must change with it.
  switch (value.index()) {
    case 0: return "integer";
    case 1: return "float";
    default: return "string";
  }
}

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error,
                   bool* missing) {
  if (missing) *missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Lets callers treat an absent file as normal and stay quiet, while other failures are logged.
    if (missing) *missing = errno == ENOENT;
    error = SystemError("cannot open", path);
    return false;
  }
  std::string content;
  char buffer[8192];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = SystemError("cannot read", path);
      ok = false;
      break;
    }
    if (n == 0) break;
    // Checked before appending, so a file of exactly maxBytes passes and one byte more fails.
    if (content.size() + static_cast<size_t>(n) > maxBytes) {
      error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
      ok = false;
      break;
    }
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (ok) text = std::move(content);
  return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = SystemError("cannot write", temp);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the data, so the loop continues from `done`.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemError("cannot write", temp);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  const bool synced = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !synced) {
    error = SystemError("cannot sync", temp);
    ::unlink(temp.c_str());
    return false;
  }
  // The temporary file lies in the same folder, so the rename replaces the target in one step and
  // readers see the old or the new text.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = SystemError("cannot replace", path);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself lasts once the folder is synced.
  const size_t slash = path.rfind('/');
  // "data/a.json" gives "data", "/a.json" gives "/", and a bare "a.json" gives ".".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace zz
