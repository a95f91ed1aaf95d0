// The cloud progress panel's node tree: a popup of the kit (its own canvas over the scene, the
// backdrop, a panel that pops open) with a title, the message line, the three steps (see
// CloudProgressNodeScript) and a close button.
//
//   CloudProgressNodeScript* merge = BuildCloudProgressPanel(nullptr, &balls);  // hidden, in the scene
//   progressButton->onClick.Add([merge] { merge->node()->SetActive(true); });
//
// Canvas units on the 1080 x 1920 reference.
#pragma once

namespace zz {

class BallSettings;
class CloudProgressNodeScript;
class Node;

// `parent`: null for a root of the scene being built. `balls` must outlive the panel.
CloudProgressNodeScript* BuildCloudProgressPanel(Node* parent, BallSettings* balls);

}  // namespace zz
