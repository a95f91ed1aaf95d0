// An NTP reply as it comes off the wire: checked against the nonce the request carried (the
// input's own originate timestamp, so the checks past it are reached too, and a fixed one),
// and the time the trusted clock would take from it when the reply is sound.
#include "engine/net/ntp_client.h"
#include "persistence/time_manager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t echoed = 0;
  if (size >= 32)
    for (int i = 24; i < 32; ++i) echoed = (echoed << 8) | data[i];
  for (uint64_t nonce : {echoed, uint64_t{0x0123456789ABCDEFu}}) {
    if (!zz::net::CheckNtpReply(data, size, nonce).empty()) continue;
    if (size < zz::net::kNtpPacketSize) std::abort();
    zz::net::NtpPacket packet{};
    std::copy_n(data, zz::net::kNtpPacketSize, packet.begin());
    const int64_t serverTime = zz::TimeManager::ServerTimeOfReply(packet);
    // A sound reply is never before the build, and NTP seconds end in 2104.
    if (serverTime < zz::build::kBuildDayUnix || serverTime > 4'294'967'296LL * 2) std::abort();
  }
  return 0;
}
