/*
 * Keeps a client-side XImage for one surface, fills it from the program's picture and puts parts
 * of it on the window. Create prefers a shared memory segment and falls back to ordinary memory.
 * With shared memory the server reads the pels some time after Put returns, so Fill and Target
 * first wait until the last put has been handled; a plain image needs no such wait. Destroy gives
 * up the image on a live connection, Abandon on a lost one.
 */
#include "driver/x11/x11_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "driver/x11/x11_errors.h"

namespace os2drv::x11 {

namespace {

// Places an 8-bit channel into the bits of mask.
unsigned long Channel(std::uint32_t value8, unsigned long mask) {
  // The channel keeps its high bits when the mask is narrower than eight. With mask 0xF800, shift
  // is 11 and bits is 5, so 0xFF becomes 0x1F and lands as 0xF800.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  unsigned long value = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return (value << shift) & mask;
}

bool HostIsLittleEndian() { return std::endian::native == std::endian::little; }

}  // namespace

// The old image goes first, while display_ still names the connection its segment was attached on.
// Untried and Works both try shared memory; only Unavailable skips it, and a failed try still ends
// in a plain image. False means that neither could be made and the object holds no image.
bool SurfaceImage::Create(Display *display, Visual *visual, int depth, int width, int height,
                          SharedMemory *shm) {
  static std::uint64_t images = 0;  // main thread only, as every driver call that draws
  Destroy();
  display_ = display;
  generation_ = ++images;
  if (*shm != SharedMemory::Unavailable && CreateShared(visual, depth, width, height, shm)) {
    return true;
  }
  return CreatePlain(visual, depth, width, height);
}

bool SurfaceImage::CreateShared(Visual *visual, int depth, int width, int height, SharedMemory *shm) {
  XImage *image = XShmCreateImage(display_, visual, depth, ZPixmap, nullptr, &segment_, width, height);
  if (!image) return false;
  // The size comes from the image's own row length, which includes any padding Xlib added.
  segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void *address = shmat(segment_.shmid, nullptr, 0);
  // shmat reports failure as -1, not as null. Nothing is attached yet, so the removal frees the
  // segment at once.
  if (address == reinterpret_cast<void *>(-1)) {
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  segment_.shmaddr = image->data = static_cast<char *>(address);
  segment_.readOnly = False;

  bool attached;
  {
    ErrorTrap trap(display_);
    XShmAttach(display_, &segment_);
    // Failed waits for the server's answer, so the server has attached the segment or refused it
    // before the segment is marked for removal below. The trap's scope ends here, so that it
    // collects the errors of this attach alone.
    attached = !trap.Failed();
  }
  // Marked for removal now, the segment goes away with its last user, even after a crash.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    *shm = SharedMemory::Unavailable;
    shmdt(segment_.shmaddr);
    // The segment is unmapped by now, so the image must not keep a pointer into it.
    image->data = nullptr;
    XDestroyImage(image);
    return false;
  }
  *shm = SharedMemory::Works;
  image_ = image;
  shared_ = true;
  return true;
}

bool SurfaceImage::CreatePlain(Visual *visual, int depth, int width, int height) {
  XImage *image = XCreateImage(display_, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0);
  if (!image) return false;
  // The pels come from the C heap because XDestroyImage releases them together with the image.
  // They start zeroed.
  image->data = static_cast<char *>(
      std::calloc(static_cast<size_t>(image->bytes_per_line), static_cast<size_t>(height)));
  if (!image->data) {
    XDestroyImage(image);
    return false;
  }
  image_ = image;
  shared_ = false;
  return true;
}

// Harmless without an image, so Create and the destructor call it freely. The server has its own
// mapping until it handles the detach, so puts sent earlier can still be read after shmdt here.
void SurfaceImage::Destroy() {
  if (!image_) return;
  if (shared_) {
    XShmDetach(display_, &segment_);
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
  }
  XDestroyImage(image_);  // frees a plain image's pels too
  image_ = nullptr;
  shared_ = false;
}

// Leaves out the XShmDetach that Destroy sends, as that is a request on the connection.
void SurfaceImage::Abandon() {
  if (!image_) return;
  if (shared_) {
    shmdt(segment_.shmaddr);  // the segment was marked for removal when it was made
    image_->data = nullptr;
  }
  XDestroyImage(image_);  // frees memory only
  image_ = nullptr;
  shared_ = false;
}

// Writing into a shared image before the server has read it would show the new pels in the old
// put. Request serials tell whether it has: the put is done once the last known processed serial
// reaches lastPutSerial_.
void SurfaceImage::WaitForServer() {
  if (!shared_ || LastKnownRequestProcessed(display_) >= lastPutSerial_) return;
  // The completion event of the last put has usually come in by now; reading it (without
  // blocking) spares the round trip.
  XEventsQueued(display_, QueuedAfterReading);
  // XSync also sends a put still lying in the output buffer, which the read above does not.
  if (LastKnownRequestProcessed(display_) < lastPutSerial_) XSync(display_, False);
}

// True when a program pel can be copied as it is: 32 bits, the same channel places and the host's
// byte order. Otherwise Fill converts pel by pel.
bool SurfaceImage::Direct() const {
  return image_->bits_per_pixel == 32 && image_->red_mask == 0xFF0000 && image_->green_mask == 0xFF00 &&
         image_->blue_mask == 0xFF && (image_->byte_order == LSBFirst) == HostIsLittleEndian();
}

PictureTarget SurfaceImage::Target(int scale) {
  // The stride is handed out in pels, so a row must be a whole number of 32-bit words.
  if (!image_ || scale != 1 || !Direct() || image_->bytes_per_line % 4 != 0) return {};
  WaitForServer();
  return {reinterpret_cast<std::uint32_t *>(image_->data), image_->width, image_->height,
          image_->bytes_per_line / 4, generation_};
}

void SurfaceImage::Fill(const Pixmap &picture, const Rect &rect, int scale) {
  if (!image_) return;
  WaitForServer();
  if (Direct()) {
    FillDirect(picture, rect, scale);
  } else {
    FillConverted(picture, rect, scale);
  }
}

void SurfaceImage::FillDirect(const Pixmap &picture, const Rect &rect, int scale) {
  const size_t rowBytes = static_cast<size_t>(rect.width) * scale * sizeof(std::uint32_t);
  for (int row = 0; row < rect.height; ++row) {
    const std::uint32_t *source =
        picture.pixels + static_cast<size_t>(rect.y + row) * picture.stride + rect.x;
    char *line = image_->data + static_cast<size_t>((rect.y + row) * scale) * image_->bytes_per_line;
    auto *target = reinterpret_cast<std::uint32_t *>(line) + rect.x * scale;
    if (scale == 1) {
      std::memcpy(target, source, rowBytes);
      continue;
    }
    std::uint32_t *out = target;
    for (int column = 0; column < rect.width; ++column) {
      for (int i = 0; i < scale; ++i) *out++ = source[column];
    }
    for (int i = 1; i < scale; ++i) {
      std::memcpy(line + static_cast<size_t>(i) * image_->bytes_per_line +
                      static_cast<size_t>(rect.x) * scale * sizeof(std::uint32_t),
                  target, rowBytes);
    }
  }
}

void SurfaceImage::FillConverted(const Pixmap &picture, const Rect &rect, int scale) {
  for (int row = 0; row < rect.height; ++row) {
    const std::uint32_t *source =
        picture.pixels + static_cast<size_t>(rect.y + row) * picture.stride + rect.x;
    for (int column = 0; column < rect.width; ++column) {
      std::uint32_t rgb = source[column];
      unsigned long pixel = Channel((rgb >> 16) & 0xFF, image_->red_mask) |
                            Channel((rgb >> 8) & 0xFF, image_->green_mask) |
                            Channel(rgb & 0xFF, image_->blue_mask);
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          // XPutPixel stores the value in whatever pel size and byte order the image has.
          XPutPixel(image_, (rect.x + column) * scale + dx, (rect.y + row) * scale + dy, pixel);
        }
      }
    }
  }
}

void SurfaceImage::Put(Drawable drawable, GC gc, const Rect &rect) {
  if (!image_) return;
  if (shared_) {
    XShmPutImage(display_, drawable, gc, image_, rect.x, rect.y, rect.x, rect.y,
                 static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height),
                 True);  // a completion event tells when the segment is free again
    // NextRequest is the serial the next request will get, so one less is that of the put just
    // made; WaitForServer compares against it.
    lastPutSerial_ = NextRequest(display_) - 1;
  } else {
    // XPutImage copies the pels into the request, so the image may change as soon as it returns.
    XPutImage(display_, drawable, gc, image_, rect.x, rect.y, rect.x, rect.y,
              static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
  }
}

}  // namespace os2drv::x11
