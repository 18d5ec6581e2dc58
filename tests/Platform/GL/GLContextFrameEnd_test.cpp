#include "Platform/GL/GLContext.h"
#include "tests/support/GLTestSupport.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

std::atomic<int> g_flushes{0};

} // namespace

// This program's glFlush: the context's own calls reach it before the
// driver's, so a test sees whether a frame was handed to the driver.
extern "C" void glFlush(void)
{
    static const auto next = reinterpret_cast<void (*)(void)>(dlsym(RTLD_NEXT, "glFlush"));
    ++g_flushes;
    if (next)
        next();
}

namespace {

// A pbuffer has no swap of its own; unless the frame is flushed the software
// driver queues frame after frame, with their vertex data, until its own
// limit forces them out.
TEST(HeadlessGLFrameEnd, EverySwapHandsTheFrameToTheDriver)
{
    UseSoftwareGL();
    GLContext context(GLTarget::Headless(32, 32));
    ASSERT_TRUE(context.Open()) << context.LastFailure().detail;
    for (int frame = 0; frame < 3; ++frame) {
        glClearColor(0.1f * static_cast<float>(frame), 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const int before = g_flushes.load();
        ASSERT_TRUE(context.SwapBuffers()) << context.LastFailure().detail;
        EXPECT_EQ(g_flushes.load(), before + 1) << "frame " << frame;
    }
}

} // namespace
