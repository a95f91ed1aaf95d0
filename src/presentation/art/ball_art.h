// The ball skins' pictures: each table row's design on a ball with round shading, a soft
// highlight and a rim, and the store's outline (a white ring just outside the ball, tinted by
// the store).
//
//   Picture ball = DrawBall(table[7], 2.0f);  // 256 x 256 pixels on a 2x screen
//   Picture ring = DrawBallOutline(2.0f);     // 320 x 320, the same centre and pixels per unit
//
// A ball picture is 1 world unit across (kBallPixels x pixel scale pixels) and the ball's disc
// fills kBallDiscShare of it; corners are transparent. An unknown pattern draws the plain design.
#pragma once

#include "presentation/art/game_art.h"
#include "presentation/art/paint.h"
#include "presentation/ball_settings.h"

namespace zz::art {

inline constexpr int kBallPixels = 128;           // at pixel scale 1
inline constexpr double kBallDiscShare = 0.96;    // disc diameter / picture width
inline constexpr double kBallOutlineShare = 1.25;  // outline picture width / ball picture width

// Picture pixels for a pixel scale (at least 8).
int BallPixelSize(float pixelScale);

Picture DrawBall(const BallTableRow& row, float pixelScale, std::string name = {});
// The size and placing of every ball picture at this pixel scale, without drawing one.
PictureFootprint BallFootprint(float pixelScale);
Picture DrawBallOutline(float pixelScale, std::string name = {});

}  // namespace zz::art
