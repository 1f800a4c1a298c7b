#pragma once
#include <string_view>

namespace korvane {

// The scene "OffsetCalibrationScene": the timing calibration (layout "OffsetCalibration") over a
// background whose colour follows the round (BackgroundColors) and two rings that pulse with the
// clicks (LineRing). Opened from the result screen and by `korvane calibrate`.
class OffsetCalibrationSceneBuilder {
public:
    static constexpr std::string_view sceneName = "OffsetCalibrationScene";

    static void Register();  // the scene and its layout component
    static void Build();
};

}  // namespace korvane
