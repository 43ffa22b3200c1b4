// Presenting: what pmwin composes goes into the surface's image at once, but the image is
// put on the window later, the changes since the last put in one request. A put sends the
// image to the server, wakes it, and the next change to a shared image must wait until the
// server has read it: a round trip for every paint when a busy main thread paints many
// times in a row. So the put waits until the main thread next waits for an event (it has
// nothing more to deliver), and a surface is put at most once every kPresentEveryMs: the
// first change after a quiet spell goes out at once, later ones when that time has passed
// since the last put (the wait ends for it), so a stream of small repaints, such as one per
// progress message, costs one put a frame and not one a message.
#include "driver/x11/x11_connection.h"

#include <algorithm>

namespace os2drv::x11 {

namespace {

constexpr auto kPresentEvery = std::chrono::milliseconds(kPresentEveryMs);

// rect inside a picture of width x height; false when nothing of it is left.
bool ClipTo(const Rect &rect, int width, int height, Rect *clipped) {
  int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
  int right = std::min(rect.x + rect.width, width), bottom = std::min(rect.y + rect.height, height);
  if (right <= left || bottom <= top) return false;
  *clipped = {left, top, right - left, bottom - top};
  return true;
}

Rect Union(const Rect &a, const Rect &b) {
  int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

void X11Driver::Present(SurfaceId id, const Pixmap &picture, const Rect &rect) {
  Surface *surface = Find(id);
  Rect clipped;
  if (!surface || !picture.pixels ||
      !ClipTo(rect, std::min(picture.width, surface->width), std::min(picture.height, surface->height),
              &clipped))
    return;
  surface->image.Fill(picture, clipped, scale_);
  QueuePut(*surface,
           {clipped.x * scale_, clipped.y * scale_, clipped.width * scale_, clipped.height * scale_});
}

PictureTarget X11Driver::BeginPresentInPlace(SurfaceId id) {
  Surface *surface = Find(id);
  return surface ? surface->image.Target(scale_) : PictureTarget{};
}

void X11Driver::PresentInPlace(SurfaceId id, const Rect &rect) {
  Surface *surface = Find(id);
  Rect clipped;
  if (!surface || scale_ != 1 || !ClipTo(rect, surface->width, surface->height, &clipped)) return;
  QueuePut(*surface, clipped);
}

void X11Driver::QueuePut(Surface &surface, const Rect &rect) {
  auto now = std::chrono::steady_clock::now();
  if (surface.pending) {
    surface.pendingRect = Union(surface.pendingRect, rect);
  } else {
    surface.pending = true;
    surface.pendingRect = rect;
    surface.pendingSince = now;
  }
  if (now - surface.pendingSince >= kPresentEvery) {
    PutPending(surface);
    XFlush(display_);
  }
}

void X11Driver::PutPending(Surface &surface) {
  if (!surface.pending) return;
  surface.pending = false;
  surface.lastPut = std::chrono::steady_clock::now();
  surface.image.Put(surface.window, gc_, surface.pendingRect);
}

bool X11Driver::PutAllPending() {
  bool put = false;
  for (auto &[id, surface] : surfaces_) {
    put = put || surface->pending;
    PutPending(*surface);
  }
  return put;
}

std::chrono::steady_clock::time_point X11Driver::PutDue() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point now{}, next = Clock::time_point::max();
  bool put = false;
  for (auto &[id, surface] : surfaces_) {
    if (!surface->pending) continue;
    if (now == Clock::time_point{}) now = Clock::now();  // no clock read while nothing waits
    Clock::time_point due = surface->lastPut + kPresentEvery;
    if (due <= now) {
      PutPending(*surface);
      put = true;
    } else {
      next = std::min(next, due);
    }
  }
  if (put) XFlush(display_);
  return next;
}

}  // namespace os2drv::x11
