#pragma once

#include "entries/view/ResidentThumbnail.h"

#include <memory>

struct RendererInstance;

// 0 opaque, 1 over a checkerboard, 2 alpha-blended, as the renderer answers.
int rendererThumbnailAlphaMode(RendererInstance* instance);

// The renderer draws its view of the given size, reduced to the thumbnail
// box, into a 32-bpp top-down bitmap; null when nothing could be drawn.
std::shared_ptr<ResidentThumbnail> drawRendererThumbnail(RendererInstance* instance, int viewWidth, int viewHeight);
