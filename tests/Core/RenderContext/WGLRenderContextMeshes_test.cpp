#include "Core/RenderContext/WGLRenderContext.h"
#include "tests/support/DrawnPresentation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The drawing fixture's presentation, drawn by the player's render context
// instead, which is opened again and replaced the way the player does.
class ReplacedRenderContext : public DrawnPresentation {
protected:
    // The player's steps: the old render context goes before the new one
    // is made.
    void Replace()
    {
        tree_.frames.frame.traversal.renderContext = nullptr;
        context_.reset();
        auto made = std::make_unique<WGLRenderContext>();
        wgl_ = made.get();
        context_ = std::move(made);
        Open();
    }

    void Open()
    {
        wgl_->Open(nullptr, kWidth, kHeight);
        const Rect viewport{0, 0, kWidth, kHeight};
        wgl_->SetViewport(&viewport);
        wgl_->SetWindowSize(kWidth, kHeight);
        tree_.frames.frame.traversal.renderContext = wgl_;
    }

    // Red where the square is, read back through the render context (BGRA).
    bool SquareShows()
    {
        tree_.Run();
        wgl_->Present();
        tree_.Run();
        wgl_->Render();
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0);
        wgl_->ReadPixels(pixels.data(), kInsideX, kInsideY, 1, 1);
        return pixels[2] > 240 && pixels[1] < 16 && pixels[0] < 16;
    }

    WGLRenderContext* wgl_ = nullptr;
};

TEST_F(ReplacedRenderContext, DrawsTheMeshesAgainInANewGLContextAndInANewRenderContext)
{
    CLayer& layer = AddLayer();
    AddGlowingSquare(layer, 0.0f, 100.0f, Color(1.0f, 0.0f, 0.0f, 1.0f));
    Replace();
    EXPECT_TRUE(SquareShows()) << "first context";
    Open();
    EXPECT_TRUE(SquareShows()) << "opened again";
    Replace();
    EXPECT_TRUE(SquareShows()) << "replaced";
}

}  // namespace
