/*
 * Switches the listed nodes between two stored sets of anchored positions, choosing the tall set
 * once at Awake and skipping entries without a node.
 */
#include "screens/widgets/iphone_x_fix.h"

#include "engine/input/screen.h"
#include "screens/widgets/transform_util.h"

namespace zz {

bool iPhoneXFix::IsTall(int width, int height) {
  // The height check avoids dividing by zero. 1080 x 1920 gives 0.5625 and is ordinary, 1080 x
  // 2400 gives 0.45 and is tall; exactly 0.5 is ordinary.
  return height > 0 && static_cast<float>(width) / static_cast<float>(height) < kTallAspect;
}

void iPhoneXFix::Awake() {
  // Only ever raises the flag, so a preset true also holds on an ordinary screen.
  if (IsTall(Screen::width(), Screen::height())) isPhoneX = true;
  if (isPhoneX) ShowForIphoneX();
}

void iPhoneXFix::SaveForNormal() {
  for (iPhoneXFixObjects& o : objects)
    if (o.rt) o.normalPos = TransformUtil::AnchoredPosition(o.rt);
}

void iPhoneXFix::SaveForIphoneX() {
  for (iPhoneXFixObjects& o : objects)
    if (o.rt) o.fixPos = TransformUtil::AnchoredPosition(o.rt);
}

void iPhoneXFix::ShowForNormal() {
  for (const iPhoneXFixObjects& o : objects)
    if (o.rt) TransformUtil::SetAnchoredPosition(o.rt, o.normalPos);
}

void iPhoneXFix::ShowForIphoneX() {
  for (const iPhoneXFixObjects& o : objects)
    if (o.rt) TransformUtil::SetAnchoredPosition(o.rt, o.fixPos);
}

}  // namespace zz
