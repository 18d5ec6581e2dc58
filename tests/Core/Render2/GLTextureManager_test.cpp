/*
 * Checks how image buffers become GL textures: the size they are scaled to, the id they get, when
 * their pixels are sent again and which ids are refused. Fill puts a uniform colour into an image
 * buffer, AcquireTexture uploads it and records the id in the buffer, and FirstTexel binds that
 * texture and reads it back from GL. Ids count up from 0 within one manager, so the same number
 * can mean different images in two managers; the last test covers that clash.
 */
#include "Core/Component/ImageBuffer.h"
#include "Core/Render2/GLTextureManager.h"
#include "Platform/GL/GLContext.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/RaisesQVException.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const HRESULT kBadTextureId = static_cast<HRESULT>(0x80043AA4);

// An image buffer whose converted pixels are one BGRA colour.
void Fill(CImageBuffer& buffer, uint32_t width, uint32_t height, std::array<uint8_t, 4> bgra, int32_t tag = 0)
{
    // Four bytes a pixel with no padding between rows, which is why RowBytes is 4 * width: 400 for
    // an image 100 wide.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::copy(bgra.begin(), bgra.end(), pixels.begin() + static_cast<std::ptrdiff_t>(i));
    ImageDescriptor descriptor;
    descriptor.Format = ImageDescriptor::kFormatBGRA;
    descriptor.Width = width;
    descriptor.Height = height;
    descriptor.RowBytes = 4 * width;
    // The tag decides whether the manager treats the image as a streaming frame; the default of 0
    // marks an ordinary one.
    descriptor.Tag = tag;
    buffer.SetConverted(pixels.data(), descriptor);
}

class GLTextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSoftwareGL();
        gl_ = std::make_unique<GLContext>(GLTarget::Headless(16, 16));
        ASSERT_TRUE(gl_->Open()) << gl_->LastFailure().detail;
    }

    // The texture's first pixel (BGRA) and its size, as GL holds them.
    std::array<uint8_t, 4> FirstTexel(TextureManager& manager, CImageBuffer& buffer, int32_t* width = nullptr,
                                      int32_t* height = nullptr)
    {
        // The size and pixel queries below act on the bound texture, so binding comes first.
        manager.BindTexture(buffer.GetTexture());
        GLint w = 0;
        GLint h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        if (width)
            *width = w;
        if (height)
            *height = h;
        // The 4 extra bytes keep the first pixel readable in the return statement even if GL
        // reports a size of 0 x 0.
        std::vector<uint8_t> texels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4 + 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        return {texels[0], texels[1], texels[2], texels[3]};
    }

    std::unique_ptr<GLContext> gl_;
};

TEST(GLTexturePowerOfTwo, Table)
{
    // The result is the next power of two at or above n, with two exceptions: 1 gives 2, and 0
    // stands for no usable size. That covers zero, negative values and anything above 1 << 20.
    const std::pair<int64_t, int32_t> cases[] = {{1, 2},        {2, 2},         {3, 4},   {64, 64},
                                                 {65, 128},     {1000, 1024},   {0, 0},   {-5, 0},
                                                 {1 << 20, 1 << 20}, {(1 << 20) + 1, 0}};
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(GLTexture::PowerOfTwo(n), expected) << n;
}

struct SizeCase {
    const char* name;
    uint32_t width, height;
    int32_t textureWidth, textureHeight;
};

// Makes the test framework print the case by name instead of dumping its bytes.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

// Sides go up to a power of two and to at least 64, so 10 would give 16 but becomes 64, and 30
// would give 32 but becomes 64. At 2000 x 2000 both sides come down to 1024 instead of going up to
// 2048. The cap does not apply at 20 x 3000, where the height goes up to 4096.
const SizeCase kSizes[] = {
    {"SmallGrowsTo64", 10, 10, 64, 64},
    {"EachSideToItsPowerOfTwo", 100, 30, 128, 64},
    {"LargeShrinksTo1024", 2000, 2000, 1024, 1024},
    {"PowerOfTwoStaysAsItIs", 512, 512, 512, 512},
    {"NarrowAndTallIsNotCappedAt1024", 20, 3000, 64, 4096},
};

class GLTextureSize : public GLTextureManagerTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(GLTextureSize, UploadsAPowerOfTwoTheBufferKeeps)
{
    const SizeCase& c = GetParam();
    GLTextureManager manager;
    CImageBuffer buffer;
    Fill(buffer, c.width, c.height, {10, 120, 230, 255});
    EXPECT_EQ(manager.AcquireTexture(buffer, false), 0);
    // The scaled size is written back to the image buffer, so later code sees the texture's size
    // and not the original one.
    EXPECT_EQ(buffer.GetConvertedWidth(), static_cast<uint32_t>(c.textureWidth));
    EXPECT_EQ(buffer.GetConvertedHeight(), static_cast<uint32_t>(c.textureHeight));
    int32_t width = 0;
    int32_t height = 0;
    const auto texel = FirstTexel(manager, buffer, &width, &height);
    EXPECT_EQ(width, c.textureWidth);
    EXPECT_EQ(height, c.textureHeight);
    // A uniform colour is used because scaling has to leave it unchanged, whatever filter does the
    // work.
    EXPECT_EQ(texel, (std::array<uint8_t, 4>{10, 120, 230, 255})) << "resampling keeps a uniform colour";
}

INSTANTIATE_TEST_SUITE_P(Table, GLTextureSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GLTextureManagerTest, IdsOutsideTheManagerRaise)
{
    GLTextureManager manager;
    // A handle that was never given a texture is refused, here by a manager that holds none.
    TextureHandle none;
    EXPECT_TRUE(RaisesQVException([&] { manager.BindTexture(none); }, kBadTextureId, u"Core\\Render2\\TextureManager"));
    CImageBuffer buffer;
    Fill(buffer, 64, 64, {1, 2, 3, 255});
    manager.AcquireTexture(buffer, false);
    TextureHandle past;
    // One texture exists, with id 0, so 1 is the first id past the end.
    past.TextureId = 1;
    EXPECT_TRUE(RaisesQVException([&] { manager.UnbindTexture(past); }, kBadTextureId, u"Core\\Render2\\TextureManager"));
    EXPECT_TRUE(RaisesQVException([&] { manager.DeleteTexture(past); }, kBadTextureId, u"Core\\Render2\\TextureManager"));
}

TEST_F(GLTextureManagerTest, UploadsAgainOnlyWhenAskedOrForStreamingFrames)
{
    GLTextureManager manager;
    CImageBuffer buffer;
    Fill(buffer, 64, 64, {1, 2, 3, 255});
    ASSERT_EQ(manager.AcquireTexture(buffer, false), 0);
    // Changes the buffer's pixels but not its texture. Acquiring with false then returns the known
    // id and leaves the old colour in GL.
    Fill(buffer, 64, 64, {50, 60, 70, 255});
    EXPECT_EQ(manager.AcquireTexture(buffer, false), 0);
    EXPECT_EQ(FirstTexel(manager, buffer), (std::array<uint8_t, 4>{1, 2, 3, 255})) << "unchanged: not uploaded";
    EXPECT_EQ(manager.AcquireTexture(buffer, true), 0);
    EXPECT_EQ(FirstTexel(manager, buffer), (std::array<uint8_t, 4>{50, 60, 70, 255})) << "uploaded under the same id";
    EXPECT_EQ(manager.TextureCount(), 1);

    CImageBuffer video;
    // The streaming tag makes acquiring with false upload again, under the same id, so new frames
    // appear without the caller asking.
    Fill(video, 64, 64, {9, 9, 9, 255}, GLTextureManager::kStreamingPixelFormat);
    const int32_t id = manager.AcquireTexture(video, false);
    Fill(video, 64, 64, {90, 90, 90, 255}, GLTextureManager::kStreamingPixelFormat);
    EXPECT_EQ(manager.AcquireTexture(video, false), id);
    EXPECT_EQ(FirstTexel(manager, video), (std::array<uint8_t, 4>{90, 90, 90, 255}));
}

// A render context replaced by the player starts a new manager while the
// image buffers still carry the old ids.
TEST_F(GLTextureManagerTest, AnIdFromAnotherManagerNeverFindsAnotherImagesTexture)
{
    CImageBuffer red;
    CImageBuffer blue;
    Fill(red, 64, 64, {0, 0, 255, 255});
    Fill(blue, 64, 64, {255, 0, 0, 255});
    {
        GLTextureManager old;
        // The old manager goes away at the end of this block, but red keeps the id 0 it was given.
        ASSERT_EQ(old.AcquireTexture(red, false), 0);
    }
    GLTextureManager manager;
    ASSERT_EQ(manager.AcquireTexture(blue, false), 0);
    // Sets the trap: red and blue now both carry id 0, and in this manager 0 is blue's texture.
    // Trusting the number alone would draw red with blue's picture, so the manager has to see that
    // the id is not its own and hand out 1.
    ASSERT_EQ(red.GetTextureId(), 0);
    EXPECT_EQ(manager.AcquireTexture(red, false), 1);
    EXPECT_EQ(FirstTexel(manager, red), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // Blue is read again to show that uploading red did not overwrite texture 0.
    EXPECT_EQ(FirstTexel(manager, blue), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

}  // namespace
