// The remote configuration document: any text is either a flat object of integers, floats
// and strings, or refused whole with the values left as they were.
#include "persistence/remote_config_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zz::RemoteValues values;
  values["kept"] = int64_t{7};
  std::string error;
  if (!zz::ParseRemoteDocument(text, values, error)) {
    if (values.size() != 1 || error.empty()) std::abort();
    return 0;
  }
  for (const auto& [name, value] : values) (void)zz::KindName(value);
  return 0;
}
