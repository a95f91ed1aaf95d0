// The game's short sounds, each synthesised on demand as mono PCM at sound::kRate, peaking below
// full scale, starting and ending in silence. Named for what they sound like; the audio
// manager's template decides which game event plays which.
#pragma once

#include <vector>

namespace zz::sound {

std::vector<float> Boop();            // a short rising "boop": the ball's jump
std::vector<float> Knock();           // a soft low knock: the ball against a wall
std::vector<float> CoinChime();       // two bright rising notes
std::vector<float> Ding();            // one bright note
std::vector<float> CashChime();       // a quick major triad over a sparkle: a purchase
std::vector<float> BlipUp();          // a short upward blip: a popup opens
std::vector<float> BlipDown();        // the same downwards: a popup closes
std::vector<float> Fanfare();         // three quick notes into a held major chord
std::vector<float> GentleFall();      // three soft falling notes, friendly rather than sad
std::vector<float> RisingArpeggio();  // a major arpeggio over two octaves and a chord
std::vector<float> FallingTone();     // a wobbling tone sliding down two octaves
std::vector<float> RisingSweep();     // a sweep up with a shimmer on top: a second chance
std::vector<float> CannonThump();     // a noise burst over a falling thump
std::vector<float> Crack();           // a short bright crack over a small thud
std::vector<float> PowerRise();       // a buzzing sweep up
std::vector<float> PowerFall();       // the same sweep down
std::vector<float> Tick();            // a light button click

}  // namespace zz::sound
