// The simulated camera's pictures, rendered into plain 32-bit pixels
// (0x00RRGGBB, top row first). No platform calls here.
#pragma once
#include <cstdint>

// The same values as SimCamPicture in simcam.h.
enum PictureKind { PictureUniform = 0, PictureTestPattern = 1, PictureWorkpiece = 2, PictureGrid = 3 };

struct PictureRequest {
  int kind;             // PictureKind
  uint32_t colour;      // 0x00RRGGBB, for the uniform picture
  double machineX;      // mm, for the workpiece
  double machineY;
  long frameIndex;      // moves the test pattern's marker
};

void RenderPicture(const PictureRequest& request, uint32_t* pixels, int width, int height);
