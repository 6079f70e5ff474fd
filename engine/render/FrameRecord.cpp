#include "engine/render/FrameRecord.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// How far ahead the comparison looks for the draw that follows an inserted or removed one.
// Most changes are a node added, removed or altered; a longer gap counts as changed on both
// sides, which only redraws more than needed.
constexpr size_t kLookahead = 48;

bool isEmptyRect(const Rect& r) { return r.size.width <= 0.f || r.size.height <= 0.f; }

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

// Overlap with a positive area: rectangles that only touch share no pixel.
bool overlaps(const Rect& a, const Rect& b) {
    return !isEmptyRect(a) && !isEmptyRect(b) && a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() &&
           a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
}

// With a tolerance far below a pixel: a union's far edge, stored as origin plus size, can
// come out a rounding step short of the edge it was made from.
bool holds(const Rect& outer, const Rect& inner) {
    constexpr float kSlack = 1e-3f;
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

float areaOf(const Rect& r) { return r.size.width * r.size.height; }

// FNV-1a over 32-bit words; the vertices are plain floats and bytes without padding.
uint64_t mixWords(uint64_t h, const void* data, size_t bytes) {
    static_assert(sizeof(Vertex) % sizeof(uint32_t) == 0, "vertices are hashed as whole words");
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i + sizeof(uint32_t) <= bytes; i += sizeof(uint32_t)) {
        uint32_t w;
        std::memcpy(&w, p + i, sizeof w);
        h = (h ^ w) * 0x100000001b3ull;
    }
    return h;
}

uint64_t mixValue(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

}  // namespace

// --- ChangedAreas ---

void ChangedAreas::add(const Rect& area) {
    if (isEmptyRect(area)) return;
    areas_[count_++] = area;
    mergeOverlapping();
    if (count_ > kMaxAreas) mergeCheapestPair();
}

bool ChangedAreas::growToHold(const Rect& bounds) {
    bool grew = false;
    for (int i = 0; i < count_; ++i) {
        if (overlaps(areas_[i], bounds) && !holds(areas_[i], bounds)) {
            areas_[i] = unite(areas_[i], bounds);
            grew = true;
        }
    }
    if (grew) mergeOverlapping();
    return grew;
}

float ChangedAreas::totalArea() const {
    float sum = 0.f;
    for (int i = 0; i < count_; ++i) sum += areaOf(areas_[i]);
    return sum;
}

void ChangedAreas::mergeOverlapping() {
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < count_ && !merged; ++i) {
            for (int j = i + 1; j < count_; ++j) {
                if (!overlaps(areas_[i], areas_[j])) continue;
                areas_[i] = unite(areas_[i], areas_[j]);
                areas_[j] = areas_[--count_];
                merged = true;
                break;
            }
        }
    }
}

void ChangedAreas::mergeCheapestPair() {
    while (count_ > kMaxAreas) {
        int bestI = 0, bestJ = 1;
        float bestCost = -1.f;
        for (int i = 0; i < count_; ++i) {
            for (int j = i + 1; j < count_; ++j) {
                const float cost = areaOf(unite(areas_[i], areas_[j])) - areaOf(areas_[i]) - areaOf(areas_[j]);
                if (bestCost < 0.f || cost < bestCost) {
                    bestCost = cost;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        areas_[bestI] = unite(areas_[bestI], areas_[bestJ]);
        areas_[bestJ] = areas_[--count_];
        mergeOverlapping();
    }
}

// --- FrameRecord ---

void FrameRecord::start(Renderer& target, const Size& design) {
    target_ = &target;
    design_ = design;
    const Size frame = target.frameSize();
    float unitsPerPixel = 1.f;
    if (frame.width > 0.f && frame.height > 0.f)
        unitsPerPixel = std::max(design.width / frame.width, design.height / frame.height);
    // Two pixels: one for rounding to whole pixels, one for smoothing that reaches the next.
    margin_ = 2.f * unitsPerPixel;
    commands_.clear();
    draws_.clear();
    pieces_.clear();
    vertices_.clear();
    keys_.clear();
    clipStack_.clear();
}

std::unique_ptr<Texture> FrameRecord::loadTexture(const std::string& fullPath) {
    return target_ ? target_->loadTexture(fullPath) : nullptr;
}

Size FrameRecord::frameSize() const { return target_ ? target_->frameSize() : design_; }

Rect FrameRecord::pieceBounds(const Vertex* vertices, int count, const Command& c) const {
    float x0 = vertices[0].pos.x, x1 = x0, y0 = vertices[0].pos.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].pos.x);
        x1 = std::max(x1, vertices[i].pos.x);
        y0 = std::min(y0, vertices[i].pos.y);
        y1 = std::max(y1, vertices[i].pos.y);
    }
    Rect bounds(x0 - margin_, y0 - margin_, x1 - x0 + 2.f * margin_, y1 - y0 + 2.f * margin_);
    bounds = intersect(bounds, Rect(0.f, 0.f, design_.width, design_.height));
    if (c.clipped) {
        // The clip's own edge is rounded to pixels too: keep the margin beyond it.
        const Rect& k = c.clip;
        bounds = intersect(bounds, Rect(k.getMinX() - margin_, k.getMinY() - margin_, k.size.width + 2.f * margin_,
                                        k.size.height + 2.f * margin_));
    }
    return bounds;
}

void FrameRecord::addPiece(const Command& c, uint32_t command, uint32_t first, uint32_t count, bool exact) {
    Piece p;
    p.command = command;
    p.first = first;
    p.count = count;
    p.exact = exact;
    p.bounds = pieceBounds(vertices_.data() + first, static_cast<int>(count), c);
    uint64_t h = 0xcbf29ce484222325ull;
    h = mixValue(h, c.textureSerial);
    h = mixValue(h, static_cast<uint64_t>(c.blend));
    h = mixValue(h, count);
    if (c.clipped) h = mixWords(h, &c.clip, sizeof c.clip);
    Renderer::PixelKey key;
    if (count == 6 && target_ && target_->pixelKey(c.texture, vertices_.data() + first, key)) {
        p.key = static_cast<int32_t>(keys_.size());
        keys_.push_back(key);
        p.hash = mixWords(mixValue(h, 1), key.values, sizeof key.values);
    } else {
        p.hash = mixWords(h, vertices_.data() + first, sizeof(Vertex) * count);
    }
    pieces_.push_back(p);
}

namespace {

// Two triangles that tile an axis-aligned rectangle in one colour, with texture
// coordinates that follow the axes exactly: what a backend draws as a plain copy or fill,
// each on its own. The test is strict on purpose; a looser quad is compared whole.
bool isPlainQuad(const Vertex* v) {
    float xs[2] = {v[0].pos.x, v[0].pos.x}, ys[2] = {v[0].pos.y, v[0].pos.y};
    for (int k = 0; k < 6; ++k) {
        if (!(v[k].color == v[0].color)) return false;
        xs[0] = std::min(xs[0], v[k].pos.x);
        xs[1] = std::max(xs[1], v[k].pos.x);
        ys[0] = std::min(ys[0], v[k].pos.y);
        ys[1] = std::max(ys[1], v[k].pos.y);
    }
    if (!(xs[0] < xs[1] && ys[0] < ys[1])) return false;
    float u[2] = {0.f, 0.f}, w[2] = {0.f, 0.f};
    bool uSeen[2] = {false, false}, wSeen[2] = {false, false};
    int corners[2] = {0, 0};
    for (int k = 0; k < 6; ++k) {
        const bool maxX = v[k].pos.x == xs[1], maxY = v[k].pos.y == ys[1];
        if (!maxX && v[k].pos.x != xs[0]) return false;
        if (!maxY && v[k].pos.y != ys[0]) return false;
        const int cx = maxX ? 1 : 0, cy = maxY ? 1 : 0;
        if (uSeen[cx] && u[cx] != v[k].uv.x) return false;
        if (wSeen[cy] && w[cy] != v[k].uv.y) return false;
        uSeen[cx] = wSeen[cy] = true;
        u[cx] = v[k].uv.x;
        w[cy] = v[k].uv.y;
        corners[k / 3] |= 1 << (cx + 2 * cy);
    }
    // Each triangle takes three different corners and the two share only a diagonal
    // (corners 0 and 3, or 1 and 2): two halves of the rectangle, no overlap.
    auto bits = [](int m) { return (m & 1) + ((m >> 1) & 1) + ((m >> 2) & 1) + ((m >> 3) & 1); };
    const int shared = corners[0] & corners[1];
    return bits(corners[0]) == 3 && bits(corners[1]) == 3 && (corners[0] | corners[1]) == 0xF &&
           (shared == 0x9 || shared == 0x6);
}

}  // namespace

void FrameRecord::drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) {
    count -= count % 3;
    if (count <= 0 || !vertices) return;
    Command c;
    c.kind = Kind::Draw;
    c.blend = blend;
    c.texture = texture;
    c.textureSerial = texture ? texture->serial() : 0;
    c.first = static_cast<uint32_t>(vertices_.size());
    c.count = static_cast<uint32_t>(count);
    if (!clipStack_.empty()) {
        c.clipped = true;
        c.clip = clipStack_.back();
    }
    c.bounds = pieceBounds(vertices, count, c);
    const auto index = static_cast<uint32_t>(commands_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    draws_.push_back(index);
    commands_.push_back(c);

    bool quads = count % 6 == 0 && count > 6;
    for (int q = 0; quads && q < count; q += 6) quads = isPlainQuad(vertices + q);
    commands_.back().quads = quads;
    commands_.back().firstPiece = static_cast<uint32_t>(pieces_.size());
    if (quads) {
        for (int q = 0; q < count; q += 6) {
            const bool exact = !target_ || target_->clipsExactly(texture, vertices + q, 6);
            addPiece(c, index, c.first + static_cast<uint32_t>(q), 6, exact);
        }
    } else {
        const bool exact = !target_ || target_->clipsExactly(texture, vertices, count);
        addPiece(c, index, c.first, c.count, exact);
    }
}

void FrameRecord::pushClip(const Rect& designRect) {
    Command c;
    c.kind = Kind::PushClip;
    c.clip = designRect;
    commands_.push_back(c);
    clipStack_.push_back(clipStack_.empty() ? designRect : intersect(clipStack_.back(), designRect));
}

void FrameRecord::popClip() {
    Command c;
    c.kind = Kind::PopClip;
    commands_.push_back(c);
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void FrameRecord::replay(Renderer& target) const {
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::PushClip: target.pushClip(c.clip); break;
            case Kind::PopClip: target.popClip(); break;
            case Kind::Draw:
                target.drawTriangles(c.texture, vertices_.data() + c.first, static_cast<int>(c.count), c.blend);
                break;
        }
    }
}

void FrameRecord::replay(Renderer& target, const Rect& area) const {
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::PushClip: target.pushClip(c.clip); break;
            case Kind::PopClip: target.popClip(); break;
            case Kind::Draw: {
                if (!overlaps(c.bounds, area)) break;
                if (!c.quads) {
                    target.drawTriangles(c.texture, vertices_.data() + c.first, static_cast<int>(c.count), c.blend);
                    break;
                }
                // Runs of neighbouring quads that meet the area, in their order.
                const uint32_t end = c.firstPiece + c.count / 6;
                for (uint32_t p = c.firstPiece; p < end;) {
                    if (!overlaps(pieces_[p].bounds, area)) {
                        ++p;
                        continue;
                    }
                    uint32_t q = p + 1;
                    while (q < end && overlaps(pieces_[q].bounds, area)) ++q;
                    target.drawTriangles(c.texture, vertices_.data() + pieces_[p].first, static_cast<int>(6 * (q - p)),
                                         c.blend);
                    p = q;
                }
                break;
            }
        }
    }
}

bool FrameRecord::samePiece(const Piece& a, const FrameRecord& other, const Piece& b) const {
    if (a.hash != b.hash || a.count != b.count) return false;
    const Command& ca = commands_[a.command];
    const Command& cb = other.commands_[b.command];
    if (ca.textureSerial != cb.textureSerial || ca.blend != cb.blend || ca.clipped != cb.clipped) return false;
    if (ca.clipped && !(ca.clip == cb.clip)) return false;
    if ((a.key >= 0) != (b.key >= 0)) return false;
    if (a.key >= 0)
        return std::memcmp(keys_[size_t(a.key)].values, other.keys_[size_t(b.key)].values,
                           sizeof(Renderer::PixelKey::values)) == 0;
    return std::memcmp(vertices_.data() + a.first, other.vertices_.data() + b.first, sizeof(Vertex) * a.count) == 0;
}

void FrameRecord::findChangedAreas(const FrameRecord& before, const FrameRecord& now, ChangedAreas& out) {
    out.clear();
    const std::vector<Piece>& a = before.pieces_;
    const std::vector<Piece>& b = now.pieces_;
    auto same = [&](size_t i, size_t j) { return before.samePiece(a[i], now, b[j]); };
    auto oldBounds = [&](size_t i) -> const Rect& { return a[i].bounds; };
    auto newBounds = [&](size_t j) -> const Rect& { return b[j].bounds; };
    // Pairs are matched in order on both sides, so every pixel outside the changed areas
    // is covered by the same draws in the same order in both frames.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (same(i, j)) {
            ++i;
            ++j;
            continue;
        }
        size_t removed = 0, inserted = 0;
        for (size_t k = 1; k <= kLookahead && !removed && !inserted; ++k) {
            if (i + k < a.size() && same(i + k, j)) removed = k;
            else if (j + k < b.size() && same(i, j + k)) inserted = k;
        }
        if (removed) {
            for (size_t k = 0; k < removed; ++k) out.add(oldBounds(i + k));
            i += removed;
        } else if (inserted) {
            for (size_t k = 0; k < inserted; ++k) out.add(newBounds(j + k));
            j += inserted;
        } else {
            out.add(oldBounds(i++));
            out.add(newBounds(j++));
        }
    }
    for (; i < a.size(); ++i) out.add(oldBounds(i));
    for (; j < b.size(); ++j) out.add(newBounds(j));
    if (out.empty()) return;
    // A draw that a clip would not cut exactly is redrawn whole or not at all. Each pass
    // can only grow the areas; should it not settle, the whole frame is redrawn.
    constexpr int kMaxPasses = 32;
    bool grew = true;
    for (int pass = 0; grew && pass < kMaxPasses; ++pass) {
        grew = false;
        for (const Piece& p : b) {
            if (!p.exact && out.growToHold(p.bounds)) grew = true;
        }
    }
    if (grew) out.add(Rect(0.f, 0.f, now.design_.width, now.design_.height));
}

}  // namespace engine
