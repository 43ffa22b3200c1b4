// The screen-side copy of one surface's picture: an XImage of the window's size in screen
// pels, in shared memory when the server allows it, that Present fills (enlarged by the
// scale factor) and puts on the window.
#pragma once

#include "driver/x11/x11_names.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "driver/driver.h"

namespace os2drv::x11 {

// Whether MIT-SHM works on a connection: the extension can be there and attaching still
// fail, e.g. when the server runs on another machine.
enum class SharedMemory { Unavailable, Untried, Works };

class SurfaceImage {
 public:
  SurfaceImage() = default;
  ~SurfaceImage() { Destroy(); }
  SurfaceImage(const SurfaceImage &) = delete;
  SurfaceImage &operator=(const SurfaceImage &) = delete;

  // An image of width x height screen pels; shm is updated when attaching fails.
  bool Create(Display *display, Visual *visual, int depth, int width, int height, SharedMemory *shm);
  void Destroy();
  // Frees this side of the image alone, asking nothing of the server: its connection is gone.
  void Abandon();

  bool shared() const { return shared_; }

  // The image as a picture the caller composes into, after waiting until the server has
  // read it; no pixels unless its pels are the caller's own 0x00RRGGBB at scale 1.
  PictureTarget Target(int scale);

  // Copies rect (program pels, inside both the picture and the image) of the picture into
  // the image, each pel as a scale x scale block.
  void Fill(const Pixmap &picture, const Rect &rect, int scale);
  // Puts rect (screen pels) of the image on the drawable.
  void Put(Drawable drawable, GC gc, const Rect &rect);

 private:
  bool CreateShared(Visual *visual, int depth, int width, int height, SharedMemory *shm);
  bool CreatePlain(Visual *visual, int depth, int width, int height);
  bool Direct() const;
  void WaitForServer();
  void FillDirect(const Pixmap &picture, const Rect &rect, int scale);
  void FillConverted(const Pixmap &picture, const Rect &rect, int scale);

  Display *display_ = nullptr;
  XImage *image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  unsigned long lastPutSerial_ = 0;  // the server may read the segment until it has done this
  std::uint64_t generation_ = 0;     // counts the images made, across every surface
};

}  // namespace os2drv::x11
