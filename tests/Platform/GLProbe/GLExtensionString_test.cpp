/*
 * Checks that WithLayerExtensions adds the swap hint's name to a driver's extension list unless it
 * is already there as a whole name, with single blanks between names.
 */
#include "Platform/GLProbe/GLExtensionString.h"

#include <gtest/gtest.h>

namespace {

TEST(GLExtensionStringTest, AddsTheSwapHintOnceAsAWholeName)
{
    struct Case {
        const char* name;
        const char* driver;
        const char* expected;
    };
    // A plain substring search would pass most rows but fail the last, where GL_WIN_swap_hint_v2
    // contains the name without being it.
    const Case cases[] = {
        {"appended after one blank", "GL_ARB_multitexture GL_EXT_bgra", "GL_ARB_multitexture GL_EXT_bgra GL_WIN_swap_hint"},
        {"trailing blank kept single", "GL_EXT_bgra ", "GL_EXT_bgra GL_WIN_swap_hint"},
        {"empty driver list", "", "GL_WIN_swap_hint"},
        {"already listed first", "GL_WIN_swap_hint GL_EXT_bgra", "GL_WIN_swap_hint GL_EXT_bgra"},
        {"already listed last", "GL_EXT_bgra GL_WIN_swap_hint", "GL_EXT_bgra GL_WIN_swap_hint"},
        {"a longer name is not the extension", "GL_WIN_swap_hint_v2", "GL_WIN_swap_hint_v2 GL_WIN_swap_hint"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(WithLayerExtensions(item.driver), item.expected);
    }
}

}  // namespace
