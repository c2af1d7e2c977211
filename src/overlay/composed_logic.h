// The arithmetic of the composed picture: which zoom a stored value means,
// which frame pixel a magnified pixel shows, and when a driver that stopped
// delivering frames has had its chance.
#pragma once
#include <cstdint>

// "Picture zoom" as the window uses it: 2 and 4 as stored, 0 the whole frame
// fitted into the picture (ZoomFit), anything else 1.
constexpr int ZoomFit = 0;
int EffectiveZoom(int32_t stored);

// Whether the window shows the composed picture: "Steady picture" on, or a
// zoom other than 1.
bool ComposedPictureWanted(int32_t steady, int32_t storedZoom);

// The frame coordinate a magnified picture shows at `at` along one axis:
// `centre` stays where it is and each frame pixel covers `zoom` picture
// pixels from there on, so that the point under the crosshair is the same
// point of the workpiece at every zoom. Held inside 0 .. size - 1.
int32_t ZoomedSource(int32_t at, int32_t centre, int zoom, int32_t size);

// How the picture window shows the frame along one axis: the crosshair's
// frame pixel `frameCentre` is shown at `shownCentre`, and each frame pixel
// covers num / den shown pixels.
struct ViewAxis {
  int32_t frameCentre;
  int32_t shownCentre;
  int32_t num, den;
  int32_t frameSize;
  bool fit;        // the whole frame fitted in: outside it is black
  int32_t offset;  // fitted: where the frame's first pixel begins
};

// Both axes of the view, and the size of the picture that holds it.
struct PictureView {
  ViewAxis x, y;
  int32_t width, height;  // the shown picture
  bool identity;          // each shown pixel is the frame pixel at the same place
};

// The view for a zoom (1, 2, 4 or ZoomFit) of a frame of frameWidth x
// frameHeight whose crosshair marks frame pixel (centreX, centreY), in a
// picture window of windowWidth x windowHeight (its outer size) with a client
// area of clientWidth x clientHeight.
// - A window at least as large as the frame shows it as the capture window
//   does: from the client origin, magnified around the crosshair, which stays
//   where it is; the shown picture is the frame's size (saved and copied whole).
// - A window smaller than the frame along an axis (made so to fit the screen,
//   or by the operator) shows the part of the frame around the crosshair,
//   the crosshair in the middle where the frame's edges allow.
// - ZoomFit scales the whole frame into the client area, centred, keeping its
//   proportions; the rest is black.
// Outside the first case the shown picture is the client area: what the
// window shows.
PictureView MakePictureView(int zoom, int32_t frameWidth, int32_t frameHeight, int32_t centreX, int32_t centreY,
                            int32_t windowWidth, int32_t windowHeight, int32_t clientWidth, int32_t clientHeight);

// The frame pixel the view shows at `at` along the axis; -1 where a fitted
// frame leaves the picture black. Held inside the frame otherwise.
int32_t ViewSource(const ViewAxis& axis, int32_t at);

// The continuous frame coordinate the middle of shown pixel `at` shows
// along the axis (pixel x of the frame covers [x, x+1)).
double ShownToFrame(const ViewAxis& axis, int32_t at);
// The other way: the shown pixel whose middle lies nearest the continuous
// frame coordinate `f` (what a mark drawn at a frame point is drawn at);
// it may lie outside the shown picture.
int32_t FrameToShown(const ViewAxis& axis, double f);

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
// columns[x] (black where that is negative), or column x itself when
// columns is null.
void ComposeRow(const unsigned char* in, int frameBits, const int32_t* columns, uint32_t* out, int32_t width);
