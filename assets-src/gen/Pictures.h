// Helpers shared by the picture files: registering a drawn picture as a job, and the
// recurring pieces of the look (panels, buttons, round badges).
#pragma once

#include "Catalog.h"

namespace assetgen {

using DrawFn = std::function<void(cairo_t*, int w, int h)>;

// A picture without text: written once under its path.
void picture(Jobs& jobs, const std::string& path, int w, int h, DrawFn draw);
// A picture with a caption: the background is drawn, then the caption in the language;
// the Chinese one goes to Images/<name>, the English one to en/Images/<name>.
void captioned(Jobs& jobs, const std::string& name, int w, int h, DrawFn background, const std::string& zh,
               const std::string& en, const std::string& style, double boxX, double boxY, double boxW, double boxH);

void panel(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top, uint32_t bottom, bool goldRim);
void button(cairo_t* cr, double x, double y, double w, double h, uint32_t color);
void roundBadge(cairo_t* cr, double cx, double cy, double r, uint32_t color);
void nightSky(cairo_t* cr, int w, int h, uint32_t seed, double starDensity);

}  // namespace assetgen
