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

// The bits a pixel of the frame picture has for a driver format: 24 for
// uncompressed 24-bit frames, so that the system's frame drawing only copies
// them; 32 for everything else.
int FramePictureBits(uint32_t compression, int driverBits);
// Whether such frames are the frame picture's own layout, so that they are
// copied as they are rather than drawn (uncompressed 24 and 32 bits).
bool FrameCopiedAsItIs(uint32_t compression, int driverBits);

// One row of the shown picture (32 bits a pixel, 0x00RRGGBB) from a row of
// the frame picture of `frameBits` 24 or 32 (blue, green, red, then at 32
// one more byte, copied as it is): shown column x shows frame column
// columns[x], or
// column x itself when columns is null.
void ComposeRow(const unsigned char* in, int frameBits, const int32_t* columns, uint32_t* out, int32_t width);
