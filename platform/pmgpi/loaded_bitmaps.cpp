// GpiLoadBitmap: bitmaps from the resource table. A resource cannot change while it is
// registered, so each is expanded through its palette and scaled once per size asked for;
// every later load of it at that size shares the picture and costs a handle.
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "pmgpi/objects.h"
#include "resources/resources.h"

using namespace os2gpi;

namespace {

// Nearest-pel scaling of a top-down picture.
std::vector<std::uint32_t> Scale(const std::vector<std::uint32_t> &pels, int w, int h, int toW, int toH) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(toW) * toH);
  for (int y = 0; y < toH; ++y) {
    int sy = static_cast<int>(static_cast<std::int64_t>(y) * h / toH);
    for (int x = 0; x < toW; ++x)
      out[static_cast<std::size_t>(y) * toW + x] =
          pels[static_cast<std::size_t>(sy) * w + static_cast<std::int64_t>(x) * w / toW];
  }
  return out;
}

// A 16-colour resource's indices through its palette; false for a record that is not whole.
bool ExpandPels(const os2res::BitmapResource &r, std::vector<std::uint32_t> *pels) {
  if (!r.palette || !r.indices || !BitmapSizeAllowed(r.width, r.height)) return false;
  pels->resize(static_cast<std::size_t>(r.width) * r.height);
  for (std::size_t i = 0; i < pels->size(); ++i) {
    if (r.indices[i] > 15) return false;
    (*pels)[i] = r.palette[r.indices[i]] & 0xFFFFFF;
  }
  return true;
}

std::shared_ptr<const PixelBuffer> Decode(const os2res::BitmapResource &resource, int width, int height) {
  std::vector<std::uint32_t> pels;
  if (!ExpandPels(resource, &pels)) return nullptr;
  auto picture = std::make_shared<PixelBuffer>();
  picture->width = width;
  picture->height = height;
  picture->pels = (width == resource.width && height == resource.height)
                      ? std::move(pels)
                      : Scale(pels, resource.width, resource.height, width, height);
  return picture;
}

// The decoded pictures by resource and size, dropped whenever the resource table's
// registrations change (a test's tables may reuse the addresses of earlier ones).
class PictureCache {
 public:
  std::shared_ptr<const PixelBuffer> Get(const os2res::BitmapResource *resource, int width, int height) {
    std::lock_guard lock(mutex_);
    ULONG registrations = os2res::RegistrationCount();
    if (registrations != registrations_) {
      pictures_.clear();
      registrations_ = registrations;
    }
    auto key = std::make_tuple(resource, width, height);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second;
    std::shared_ptr<const PixelBuffer> picture = Decode(*resource, width, height);
    if (picture) pictures_.emplace(key, picture);
    return picture;
  }

 private:
  std::mutex mutex_;
  ULONG registrations_ = 0;
  std::map<std::tuple<const os2res::BitmapResource *, int, int>, std::shared_ptr<const PixelBuffer>>
      pictures_;
};

PictureCache &Pictures() {
  static auto *cache = new PictureCache;  // never destroyed: loads may come during exit
  return *cache;
}

}  // namespace

HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight) {
  const os2res::BitmapResource *resource = os2res::FindBitmapResource(hmod, idBitmap);
  if (!FindPS(hps) || lWidth < 0 || lHeight < 0 || !resource) return GPI_ERROR;
  int width = lWidth ? lWidth : resource->width;
  int height = lHeight ? lHeight : resource->height;
  if (!BitmapSizeAllowed(width, height)) return GPI_ERROR;
  std::shared_ptr<const PixelBuffer> picture = Pictures().Get(resource, width, height);
  if (!picture) return GPI_ERROR;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->bitCount = 4;
  bitmap->loaded = std::move(picture);
  return Bitmaps().Add(std::move(bitmap));
}
