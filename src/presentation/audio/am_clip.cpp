/*
 * Forwards play requests to the bound AMPlayer, passing the clip by reference so its play state
 * can be updated.
 */
#include "presentation/audio/am_clip.h"

#include "presentation/audio/am_player.h"

namespace zz {

void AMClip::Setup(AMPlayer* player) { amp = player; }

void AMClip::Play() {
  if (AMPlayer* player = amp.get()) player->PlayClip(*this);
}

void AMClip::Play(float delay) {
  if (AMPlayer* player = amp.get()) player->PlayClip(*this, delay);
}

}  // namespace zz
