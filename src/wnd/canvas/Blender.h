#pragma once

#include <cstdint>

// A named way of combining a source pixel with a destination pixel under a
// global alpha (0..255), for callers that want something other than the
// default premultiplied blend. The four built-in blenders below are the only
// ones; each is one static object that lives for the whole run.
class Blender
{
public:
    virtual const char* name() const = 0;
    virtual const char* shortName() const = 0;
    virtual uint32_t blendPixel(uint32_t destination, uint32_t source, int alpha) const = 0;
    virtual void blendRow(uint32_t* destination, const uint32_t* source, int alpha, int count) const = 0;
    // Destination pixel i takes source pixel (x >> 16), x advancing by step
    // (both 16.16); the caller keeps x inside the source row.
    virtual void blendScaledRow(int count, const uint32_t* source, uint32_t* destination, int x, int step,
                                int alpha) const = 0;
    // Every built-in blender can blend; answers 1.
    virtual int canBlend() const { return 1; }
    virtual void blendPixelInto(uint32_t* destination, uint32_t source, int alpha) const = 0;

protected:
    ~Blender() = default;
};

// Colour bytes: min(255, s * alpha + d * (255 - sa)) with sa = s.alpha * alpha;
// alpha byte: min(255, d.alpha * (255 - sa) + sa). Products are /255.
struct BlendNormal
{
    static constexpr const char* kName = "Normal";
    static constexpr const char* kShortName = "adj";
    static uint32_t blend(uint32_t d, uint32_t s, unsigned alpha);
};

// d * alpha + s * (255 - alpha) on all four bytes.
struct BlendMedian
{
    static constexpr const char* kName = "Median";
    static constexpr const char* kShortName = "med";
    static uint32_t blend(uint32_t d, uint32_t s, unsigned alpha);
};

// min(255, d + s * alpha) on all four bytes.
struct BlendAdd
{
    static constexpr const char* kName = "Add";
    static constexpr const char* kShortName = "add";
    static uint32_t blend(uint32_t d, uint32_t s, unsigned alpha);
};

// max(0, d - s * alpha) on all four bytes.
struct BlendSubtract
{
    static constexpr const char* kName = "Subtract";
    static constexpr const char* kShortName = "sub";
    static uint32_t blend(uint32_t d, uint32_t s, unsigned alpha);
};

template <class Op>
class BlenderImpl final : public Blender
{
public:
    const char* name() const override { return Op::kName; }
    const char* shortName() const override { return Op::kShortName; }

    uint32_t blendPixel(uint32_t destination, uint32_t source, int alpha) const override
    {
        return Op::blend(destination, source, clampAlpha(alpha));
    }

    void blendRow(uint32_t* destination, const uint32_t* source, int alpha, int count) const override
    {
        const unsigned a = clampAlpha(alpha);
        for (int i = 0; i < count; ++i)
            destination[i] = Op::blend(destination[i], source[i], a);
    }

    void blendScaledRow(int count, const uint32_t* source, uint32_t* destination, int x, int step,
                        int alpha) const override
    {
        const unsigned a = clampAlpha(alpha);
        for (int i = 0; i < count; ++i, x += step)
            destination[i] = Op::blend(destination[i], source[x >> 16], a);
    }

    void blendPixelInto(uint32_t* destination, uint32_t source, int alpha) const override
    {
        *destination = Op::blend(*destination, source, clampAlpha(alpha));
    }

private:
    // The alpha indexes the tables, so it never leaves 0..255.
    static unsigned clampAlpha(int alpha) { return alpha < 0 ? 0u : alpha > 255 ? 255u : static_cast<unsigned>(alpha); }
};

Blender& normalBlender();
Blender& medianBlender();
Blender& addBlender();
Blender& subtractBlender();
