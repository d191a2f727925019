/*
 * Packs text pictures into shared texture pages and tells callers, through a Spot, where each one
 * landed. Adding a picture finds room by shelf packing, moves to another page when the current one
 * is full, then uploads the padded pixels. Emptying a page only raises its generation and resets
 * its packing position, so Spots issued before that stop matching and their pictures must be added
 * again. The methods that create pages or upload pixels need a current GL context and leave the
 * page's texture bound.
 */
#include "engine/render/text_atlas.h"

#include <algorithm>

namespace engine::gl {

int TextAtlas::NewPage() {
  // A page given back earlier keeps its place in the list.
  auto slot = std::find_if(pages_.begin(), pages_.end(), [](const Page& p) { return !p.texture; });
  // Slots are refilled but not erased, so page indices held in Spots keep their meaning, and the
  // slot's generation goes on counting across textures.
  if (slot == pages_.end()) slot = pages_.emplace(pages_.end());
  Page& p = *slot;
  p.texture = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, p.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Only level 0 exists, and the GL's default minifying filter expects mipmaps, so the texture
  // would be incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const std::vector<uint8_t> white(kWhite * kWhite * 4, 255);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhite, kWhite, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  Empty(p);
  return static_cast<int>(slot - pages_.begin());
}

// The white patch stays: the first row starts after it.
void TextAtlas::Empty(Page& p) {
  ++p.generation;
  p.live = 0;
  p.x = kWhite;
  p.y = 0;
  p.rowHeight = kWhite;
}

// Places a box on the current row, or opens a new row above it when the width runs out. On a fresh
// page a box 512 wide cannot start at x = 4, so it goes to x = 0, y = 4. A failed call may already
// have closed the row.
bool TextAtlas::Fit(Page& p, int width, int height, int& x, int& y) {
  if (p.x + width > kPageSize) {
    p.y += p.rowHeight;
    p.x = 0;
    p.rowHeight = 0;
  }
  if (p.y + height > kPageSize || width > kPageSize) return false;
  x = p.x;
  y = p.y;
  p.x += width;
  p.rowHeight = std::max(p.rowHeight, height);
  return true;
}

int TextAtlas::PageFor(int width, int height, int64_t frame, int& x, int& y) {
  if (current_ >= 0 && Fit(pages_[static_cast<size_t>(current_)], width, height, x, y)) return current_;
  // The current page is full: new pictures go to an empty page, else to a
  // new one; past the most pages kept, the page holding the fewest pictures
  // that nothing is drawn from this frame is emptied (those are drawn anew
  // when next shown).
  Page* next = nullptr;
  for (Page& p : pages_) {
    if (p.texture && p.live == 0 && &p - pages_.data() != current_) next = &p;
  }
  // The limit is soft: when every page was used this frame, nothing qualifies and a further page
  // is made.
  if (!next && pages() >= kMaxPages) {
    for (Page& p : pages_) {
      if (p.texture && p.used != frame && (!next || p.live < next->live)) next = &p;
    }
  }
  const int page = next ? static_cast<int>(next - pages_.data()) : NewPage();
  Empty(pages_[static_cast<size_t>(page)]);
  current_ = page;
  return Fit(pages_[static_cast<size_t>(page)], width, height, x, y) ? page : -1;
}

std::optional<TextAtlas::Spot> TextAtlas::Add(const Bitmap& picture, int64_t frame) {
  const int w = picture.width + 2, h = picture.height + 2;
  // The height limit leaves room for a full-width picture, which has to start above the white
  // patch's row.
  if (picture.width <= 0 || picture.height <= 0 || w > kPageSize || h > kPageSize - kWhite)
    return std::nullopt;
  int x = 0, y = 0;
  const int page = PageFor(w, h, frame, x, y);
  if (page < 0) return std::nullopt;
  // Bottom-up rows with the edge pixels repeated around them.
  std::vector<uint8_t> padded(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int row = 0; row < h; ++row) {
    // Flips and clamps at once: for a picture 3 high, the 5 padded rows read source rows 2, 2, 1,
    // 0, 0.
    const int source = picture.height - 1 - std::clamp(row - 1, 0, picture.height - 1);
    const uint8_t* in =
        picture.rgba.data() + static_cast<size_t>(source) * static_cast<size_t>(picture.width) * 4;
    uint8_t* out = padded.data() + static_cast<size_t>(row) * static_cast<size_t>(w) * 4;
    for (int col = 0; col < w; ++col) {
      std::copy_n(in + static_cast<size_t>(std::clamp(col - 1, 0, picture.width - 1)) * 4, 4, out + col * 4);
    }
  }
  Page& p = pages_[static_cast<size_t>(page)];
  glBindTexture(GL_TEXTURE_2D, p.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
  ++p.live;
  p.used = frame;
  constexpr float size = kPageSize;
  // The coordinates skip the one-pixel border.
  return Spot{page, p.generation, Vec2(static_cast<float>(x + 1), static_cast<float>(y + 1)) / size,
              Vec2(static_cast<float>(picture.width), static_cast<float>(picture.height)) / size};
}

bool TextAtlas::Holds(const Spot& s) const {
  return s.page >= 0 && static_cast<size_t>(s.page) < pages_.size() && pages_[static_cast<size_t>(s.page)].texture &&
         pages_[static_cast<size_t>(s.page)].generation == s.generation;
}

size_t TextAtlas::pages() const {
  return static_cast<size_t>(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return static_cast<bool>(p.texture); }));
}

void TextAtlas::Use(const Spot& s, int64_t frame) {
  if (Holds(s)) pages_[static_cast<size_t>(s.page)].used = frame;
}

// Call it once per added picture, since a repeat on the same generation would lower the count
// again. The space itself is reused only after the whole page is emptied.
void TextAtlas::Release(const Spot& s) {
  if (!Holds(s)) return;
  Page& p = pages_[static_cast<size_t>(s.page)];
  if (--p.live > 0 || s.page == current_) return;
  Empty(p);
  // One empty page is kept for when the current one fills; others go.
  const auto spare = [&](const Page& q) { return static_cast<bool>(q.texture) && q.live == 0 && &q != &p && &q - pages_.data() != current_; };
  if (std::any_of(pages_.begin(), pages_.end(), spare)) p.texture.reset();
}

bool TextAtlas::IsPage(GLuint texture) const {
  // Zero is refused first, so a slot without a texture cannot match.
  return texture != 0 &&
         std::any_of(pages_.begin(), pages_.end(), [&](const Page& p) { return p.texture.get() == texture; });
}

TextAtlas::Spot TextAtlas::White(GLuint texture) {
  int page = -1;
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i].texture && pages_[i].texture.get() == texture) page = static_cast<int>(i);
  }
  if (page < 0) page = current_ >= 0 ? current_ : (current_ = NewPage());
  constexpr float size = kPageSize;
  // A zero size makes every corner sample the patch's centre, 2 / 512, where linear filtering
  // reads only white texels. This Spot is not counted in `live`, so it must not be released.
  return Spot{page, pages_[static_cast<size_t>(page)].generation, Vec2(kWhite * 0.5f / size), Vec2(0)};
}

}  // namespace engine::gl
