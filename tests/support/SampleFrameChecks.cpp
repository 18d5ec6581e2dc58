/*
 * Decides whether a drawn frame shows a sample, by colour alone. CheckSampleFrame tests the exact
 * size and passes on to CheckSampleDrawing, which wants the background in the four corners and a
 * clearly different colour at each drawn point. Points count from the top left as fractions of the
 * size, while image rows run bottom-up, so PixelAtSamplePoint flips them.
 */
#include "tests/support/SampleFrameChecks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

Rgba ToRgba(const Color& colour)
{
    return {ToByte(colour.GetR()), ToByte(colour.GetG()), ToByte(colour.GetB()), 255};
}

// The channels are compared one by one and alpha is ignored: (10, 20, 30) against (12, 50, 30)
// gives 30.
int32_t ColourDistance(const Rgba& a, const Rgba& b)
{
    int32_t largest = 0;
    for (size_t i = 0; i < 3; ++i)
        largest = std::max(largest, std::abs(int32_t{a[i]} - int32_t{b[i]}));
    return largest;
}

// Only the area both images share is compared, so a difference in size alone counts nothing. A
// distance of 3 is still unchanged, 4 is a change.
int32_t CountChangedPixels(const PixelImage& a, const PixelImage& b)
{
    int32_t changed = 0;
    for (int32_t y = 0; y < std::min(a.height, b.height); ++y)
        for (int32_t x = 0; x < std::min(a.width, b.width); ++x)
            changed += ColourDistance(a.At(x, y), b.At(x, y)) > 3;
    return changed;
}

Rgba PixelAtSamplePoint(const PixelImage& image, const SamplePoint& point)
{
    // In an image 200 wide, 0.5 gives column 100, while 1.0 gives 200 and is clamped to 199.
    const int32_t x = std::clamp(int32_t(point.x * float(image.width)), 0, image.width - 1);
    const int32_t y = std::clamp(int32_t(point.y * float(image.height)), 0, image.height - 1);
    return image.At(x, image.height - 1 - y);
}

PixelImage FromBgra(std::vector<uint8_t> bgra, int32_t width, int32_t height)
{
    PixelImage image;
    image.width = width;
    image.height = height;
    image.bytes = std::move(bgra);
    // Swaps blue and red in place and leaves green and alpha. The bound skips an incomplete pixel
    // at the end.
    for (size_t offset = 0; offset + 3 < image.bytes.size(); offset += 4)
        std::swap(image.bytes[offset], image.bytes[offset + 2]);
    return image;
}

std::string CheckSampleFrame(const SampleEntry& entry, const PixelImage& image)
{
    if (image.width != entry.width || image.height != entry.height)
        return "the frame is not the sample's size";
    return CheckSampleDrawing(entry, image);
}

std::string CheckSampleDrawing(const SampleEntry& entry, const PixelImage& image)
{
    // Below 12 pixels a side the corner squares would overlap or start outside the image.
    if (image.width < 2 * kSampleCornerSide || image.height < 2 * kSampleCornerSide)
        return "the frame is too small to check";
    const Rgba background = ToRgba(entry.background);
    const int32_t right = image.width - kSampleCornerSide;
    const int32_t top = image.height - kSampleCornerSide;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, top}, std::pair{right, top}}) {
        const std::string wrong = CheckRegion(image, x, y, kSampleCornerSide, kSampleCornerSide, background, 3);
        if (!wrong.empty())
            return "corner " + std::to_string(x) + ", " + std::to_string(y) + ": " + wrong;
    }
    // Without this a blank frame would pass for an entry that lists no points.
    if (entry.drawnPoints.empty())
        return "the catalog names no drawn point";
    for (const SamplePoint& point : entry.drawnPoints) {
        if (ColourDistance(PixelAtSamplePoint(image, point), background) <= kSampleDrawnDistance)
            return "nothing drawn at " + std::to_string(point.x) + ", " + std::to_string(point.y);
    }
    return "";
}

// googletest takes only letters, digits and underscores in a parameter's name, and names must
// differ, so file names that differ only in punctuation would clash.
std::string SampleTestName(const ::testing::TestParamInfo<SampleEntry>& info)
{
    std::string name;
    for (const char c : std::string(info.param.fileName))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name;
}

void PrintTo(const SampleEntry& entry, std::ostream* out)
{
    *out << entry.fileName;
}
