#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/image.h"
#include "engine/render/gl_objects.h"

namespace engine::gl {

// Pictures of text packed into a few shared textures (pages), so that the
// labels of a screen draw in a few calls from a few textures instead of one
// texture each. Every page also holds a white patch for plain coloured
// rectangles, which then join the labels' calls.
//
// A page being drawn from may not be written until its drawing is done
// (the GL would wait for it): pictures are added before the frame's first
// UI drawing, and a page emptied during a frame is only written again later.
class TextAtlas {
 public:
  static constexpr int kPageSize = 512;

  // Where a picture lies: a page, and texture coordinates of the picture's
  // bottom-left corner and size (bottom-up, as UploadImage lays pictures).
  struct Spot {
    int page = -1;
    uint32_t generation = 0;  // of the page when the picture was added
    Vec2 uv{0, 0};
    Vec2 uvSize{0, 0};
  };

  TextAtlas() = default;
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  // Copies the picture (top row first) into a page, with a border of its
  // edge pixels so that filtering at its edges reads as a texture of its own
  // clamps; nothing when it is too large for a page. `frame` marks the pages
  // drawn from this frame, which are never emptied to make room.
  std::optional<Spot> Add(const Bitmap& picture, int64_t frame);
  // The picture is drawn this frame.
  void Use(const Spot& spot, int64_t frame);
  // The picture is no longer wanted; a page that holds no more is emptied.
  void Release(const Spot& spot);
  // Still there: its page was not emptied since it was added.
  bool Holds(const Spot& spot) const;
  // On the page new pictures go to. Pictures left on older pages are best
  // added again there, so that the older pages empty and a screen's labels
  // gather on one page.
  bool Current(const Spot& spot) const { return spot.page == current_; }

  GLuint texture(int page) const { return pages_[static_cast<size_t>(page)].texture.get(); }
  bool IsPage(GLuint texture) const;
  // The white patch of the page showing `texture` (an atlas page), else of the first page.
  Spot White(GLuint texture);
  size_t pages() const;  // held

 private:
  struct Page {
    Texture texture;  // none: given back, the slot free for a new page
    uint32_t generation = 0;
    int live = 0;                     // pictures held
    int64_t used = -1;                // last frame drawn from
    int x = 0, y = 0, rowHeight = 0;  // shelf packing: the row being filled
  };
  static constexpr int kWhite = 4;  // the white patch's side, at the page's corner
  static constexpr int kMaxPages = 8;

  int NewPage();
  void Empty(Page& page);
  bool Fit(Page& page, int width, int height, int& x, int& y);
  int PageFor(int width, int height, int64_t frame, int& x, int& y);

  std::vector<Page> pages_;
  int current_ = -1;
};

}  // namespace engine::gl
