// Plain value types of the engine: points, sizes, rectangles, colours and 2-D affine
// transforms. Design units, origin at the bottom left, y up.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Supplies the geometry, colour and transform arithmetic that the engine passes around by value.
// Rect builds its edges and hit tests from a Vec2 corner and a Size, AffineTransform maps one Vec2
// to another, and Color3B and Color4F both convert into Color4B. Default construction gives a
// neutral value: zero for geometry, opaque white for colours, identity for a transform. Float
// comparisons are exact, with no tolerance, so two results computed by different routes may
// compare unequal.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, so it suits comparing distances; compare it with a squared limit,
    // such as 25 for a distance of 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The zero vector has no direction and comes back as zero instead of dividing by 0. For
    // example, (3, 4) has length 5 and gives (0.6, 0.8).
    Vec2 normalized() const {
        float l = length();
        return l > 0.f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr Vec2 zero() { return {0.f, 0.f}; }
};

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

// The origin is the bottom-left corner as long as width and height are not negative; nothing here
// normalises a negative size.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Inclusive on all edges, like a hit test on a button should be.
    constexpr bool containsPoint(const Vec2& p) const {
        // With inclusive edges a rectangle of zero size still contains its own origin, while a
        // negative width or height contains no point at all.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests for a gap on either axis and negates the result. Touching edges count as an
    // intersection: x ranges 0..10 and 10..20 intersect because 10 < 10 is false.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Widens an opaque colour with a separate alpha; the three channels are copied unchanged and
    // not multiplied by it.
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Floating colour in 0..1, used where colours are interpolated (particles).
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Clamps each channel to 0..1 before scaling, because casting an out-of-range value to uint8_t
    // would wrap. Rounding is to nearest: 0.5 becomes 127.5 and then 128, while 1.2 becomes 255
    // and -0.1 becomes 0.
    Color4B toColor4B() const {
        auto c = [](float v) { return static_cast<uint8_t>(std::lround(std::fmin(1.f, std::fmax(0.f, v)) * 255.f)); };
        return {c(r), c(g), c(b), c(a)};
    }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // The order of these fields matters: operator* and inverted() fill the struct by position in a
    // braced list.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * o: apply o first, then this.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        // Multiplies the linear parts, then sends o's translation through this transform before
        // adding its own. A move by 10 times a scale by 2 gives a = 2, tx = 10, so x = 3 maps to
        // 16: scaled to 6 first, then moved.
        return {a * o.a + c * o.b,         b * o.a + d * o.b,         a * o.c + c * o.d,
                b * o.c + d * o.d,         a * o.tx + c * o.ty + tx,  b * o.tx + d * o.ty + ty};
    }
    // Inverts the 2x2 part through its determinant and carries the negated translation through
    // that inverse. Scale 2 with tx = 10 has det = 4 and yields scale 0.5 with tx = -5, so x = 20
    // goes back to 5.
    AffineTransform inverted() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as one with a scale of 0 on one axis, has no
        // inverse. Callers get identity and no sign of failure.
        if (det == 0.f) return identity();
        float id = 1.f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
};

enum class BlendMode { Normal, Additive };

}  // namespace engine
