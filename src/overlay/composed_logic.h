// The arithmetic of the composed picture: which zoom a stored value means,
// which frame pixel a magnified pixel shows, and when a driver that stopped
// delivering frames has had its chance.
#pragma once
#include <cstdint>

// "Picture zoom" as the window uses it: 2 and 4 as stored, anything else 1.
int EffectiveZoom(int32_t stored);

// Whether the window shows the composed picture: "Steady picture" on, or a
// zoom above 1.
bool ComposedPictureWanted(int32_t steady, int32_t storedZoom);

// The frame coordinate a magnified picture shows at `at` along one axis:
// `centre` stays where it is and each frame pixel covers `zoom` picture
// pixels from there on, so that the point under the crosshair is the same
// point of the workpiece at every zoom. Held inside 0 .. size - 1.
int32_t ZoomedSource(int32_t at, int32_t centre, int zoom, int32_t size);

// The grabs in a row that may bring no frame before the composed picture
// gives up: a driver that never calls back.
constexpr int MissedFramesAllowed = 3;
