/*
 * Checks the two look-ups from a component type code to a MIME type, one for presentations and one
 * for projects. Known codes are compared with literal text, and codes without a type must raise an
 * exception instead of returning an empty string.
 */
#include "Core/Utility/MimeTypes.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Images, models and sounds end in qx for a presentation and qj for a project; the other three
// types give the same text in both.
TEST(MimeTypes, PresentationAndProjectVariants)
{
    struct Case {
        uint32_t code;
        const char16_t* presentation;
        const char16_t* project;
    } cases[] = {
        {kTypeImage, u"image/x-qv-image-qx", u"image/x-qv-image-qj"},
        {kTypeAnimationTrack, u"application/x-qv-track", u"application/x-qv-track"},
        {kTypeBehavior, u"application/x-qv-behavior", u"application/x-qv-behavior"},
        {kTypeTextMap, u"image/x-qv-textmap", u"image/x-qv-textmap"},
        {kTypeModel, u"model/x-qv-model-qx", u"model/x-qv-model-qj"},
        {kTypeSound, u"audio/x-qv-sound-qx", u"audio/x-qv-sound-qj"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MimeTypes::GetPresentationMimeType(c.code), WideString(c.presentation));
        EXPECT_EQ(MimeTypes::GetProjectMimeType(c.code), WideString(c.project));
    }
}

TEST(MimeTypes, TypesWithoutMimeTypeRaiseMinusOne)
{
    for (uint32_t code : {uint32_t{kTypeScene}, uint32_t{kTypeMaterial}, uint32_t{kTypeMusic}, uint32_t{kTypeVideo},
                          uint32_t{kTypeLayer}, uint32_t{kTypeGroup}, uint32_t{kTypeLight}, uint32_t{kTypeCamera},
                          0u, 0xFFFFFFFFu}) {
        // Both look-ups share one signature, so a single loop can call either through a pointer.
        for (auto lookup : {&MimeTypes::GetPresentationMimeType, &MimeTypes::GetProjectMimeType}) {
            try {
                lookup(code);
                // Reached only when the look-up returns; without it, a missing exception would
                // pass unnoticed.
                ADD_FAILURE() << std::hex << code;
            } catch (const CQVExceptionClass& e) {
                EXPECT_EQ(e.GetCode(), -1);
                EXPECT_EQ(e.GetFile(), WideString(u"Core\\Utility\\MimeTypes"));
            }
        }
    }
}

} // namespace
