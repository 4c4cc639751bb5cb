/*
 * Cuts glyph cells out of shared page surfaces: Allocate packs cells left to right with a
 * one-pixel gap, wraps to a new row below the tallest cell so far, and starts a fresh page when a
 * row would run off the bottom.
 */
#include "text/glyph_atlas.h"

#include <algorithm>

#include "graphics/pixel_format.h"

namespace corvane {

CGlyphAtlas::CGlyphAtlas(std::shared_ptr<ISurfaceFactory> surfaces, int32_t width, int32_t height)
    : surfaces(std::move(surfaces)), width(width), height(height) {
  page = NewSurface(width, height);
}

std::shared_ptr<ISurface> CGlyphAtlas::NewSurface(int32_t w, int32_t h) const {
  if (!surfaces) return nullptr;
  auto surface = surfaces->Create();
  if (!surface || surface->Init(w, h, kPixelFormatArgb, 0)) return nullptr;
  surface->Lock();
  surface->Clear();
  surface->Unlock();
  return surface;
}

CClippedSurface CGlyphAtlas::Allocate(int32_t w, int32_t h) {
  CClippedSurface cell;
  if (w <= 0 || h <= 0) return cell;
  if (w > width || h > height) {
    // Packing it would leave a page holding one cell; give it its own.
    cell.surface = NewSurface(w, h);
    if (cell.surface) cell.rect = CRect(0, 0, w, h, true);
    return cell;
  }
  // With width 512, cursorX 500 and w 20, the cell wraps to x 0 on a row rowHeight + 1 pixels
  // lower.
  if (cursorX + w > width) {
    cursorX = 0;
    cursorY += rowHeight + 1;
    rowHeight = 0;
  }
  if (cursorY + h > height || !page) {
    page = NewSurface(width, height);
    cursorX = 0;
    cursorY = 0;
    rowHeight = 0;
    if (!page) return cell;
  }
  rowHeight = std::max(rowHeight, h);
  cell.surface = page;
  cell.rect = CRect(cursorX, cursorY, w, h, true);
  cursorX += w + 1;
  return cell;
}

}  // namespace corvane
