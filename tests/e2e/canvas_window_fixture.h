// A fixture for window tests that point at the game's canvas: its own X display and game run,
// canvas points mapped into the window (the canvas is fitted in, bars around it), clicks there,
// numbered screenshots kept when the test fails, and polling for a screen that shows something.
#pragma once

#include "e2e/child_process.h"
#include "e2e/game_run.h"
#include "e2e/screen_image.h"
#include "e2e/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace zz::testing {

// Points of the 1080 x 1920 reference canvas, y = 0 the top row.
struct CanvasPoint {
  float x, y;
};

class CanvasWindowFixture : public ::testing::Test {
 protected:
  // Its own X display and a game run on a fresh data folder (not yet started).
  void StartDisplayAndRun() {
    std::string error;
    x_ = XDisplay::Start(1080, 1920, error);
    ASSERT_TRUE(x_) << error;
    run_ = std::make_unique<GameRun>(*x_);
  }
  void TearDown() override {
    if (HasFailure()) {
      shots_.Keep();
      std::cerr << "screenshots kept in " << shots_.path() << "\n" << (run_ ? run_->log() : std::string());
    }
  }

  // The window's pixel of a canvas point.
  std::pair<int, int> ToWindow(CanvasPoint p) const {
    const float scale = std::min(window_.width / 1080.0f, window_.height / 1920.0f);
    const float left = (window_.width - 1080 * scale) / 2;
    const float top = (window_.height - 1920 * scale) / 2;
    return {static_cast<int>(left + p.x * scale), static_cast<int>(top + p.y * scale)};
  }
  // A box of `halfW` x `halfH` canvas units each side of the point, in window pixels.
  Box AroundInWindow(CanvasPoint p, float halfW, float halfH) const {
    const auto [x0, y0] = ToWindow({p.x - halfW, p.y - halfH});
    const auto [x1, y1] = ToWindow({p.x + halfW, p.y + halfH});
    return {x0, y0, x1 - x0, y1 - y0};
  }

  void ClickCanvas(CanvasPoint p) {
    const auto [x, y] = ToWindow(p);
    ASSERT_TRUE(x_->Click(window_.x + x, window_.y + y));
  }

  ScreenImage Shoot(const std::string& name) {
    const std::string path = shots_.path() + "/" + std::to_string(count_++) + "_" + name + ".png";
    std::string error;
    if (std::optional<XWindow> w = x_->Geometry(window_.id)) window_ = *w;
    std::optional<ScreenImage> image;
    if (x_->Screenshot(window_.x, window_.y, window_.width, window_.height, path)) image = ScreenImage::Load(path, error);
    EXPECT_TRUE(image) << error;
    return image ? *image : ScreenImage();
  }

  // Shots every 150 ms until one satisfies `seen`; that shot, or nullopt at the deadline.
  std::optional<ScreenImage> PollFor(const std::string& name, std::chrono::milliseconds timeout,
                                     const std::function<bool(const ScreenImage&)>& seen) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end && run_->running()) {
      ScreenImage shot = Shoot(name);
      if (shot.width() > 0 && seen(shot)) return shot;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    return std::nullopt;
  }

  // Does `act` and waits for `seen`, again while the screen has not answered (a cover or a
  // popup's guard takes presses for a while after it shows).
  std::optional<ScreenImage> ActUntil(const std::string& name, const std::function<void()>& act,
                                      const std::function<bool(const ScreenImage&)>& seen, int tries = 10,
                                      std::chrono::milliseconds each = std::chrono::seconds(3)) {
    for (int i = 0; i < tries && run_->running(); ++i) {
      act();
      if (std::optional<ScreenImage> shot = PollFor(name, each, seen)) return shot;
    }
    return std::nullopt;
  }

  std::unique_ptr<XDisplay> x_;
  std::unique_ptr<GameRun> run_;
  XWindow window_;
  TempFolder shots_;
  int count_ = 0;
};

}  // namespace zz::testing
