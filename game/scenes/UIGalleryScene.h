#pragma once

namespace korvane {

// "UIGallery": every widget and render component on one screen, with English and Japanese texts.
// Developers open it with `korvane --scene UIGallery` to look at changes; the screenshot test
// renders it offscreen and checks its pixels.
//
// Besides the layout (assets/layouts/UIGallery.json) it holds a main camera over a row of sprites
// (disc, ring, additive glow, diamond, square), two lines and a turning cube mesh; a second camera
// showing them from the side in a small viewport; and a moving picture on a RawImage drawn
// behind the 3D scene, the way a play shows its video.
// The scene and its layout component; RegisterScenes calls it.
void RegisterUIGalleryScene();

}  // namespace korvane
