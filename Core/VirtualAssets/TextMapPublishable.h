#pragma once
// The data object of a text map: an image that shows a text in a font and
// two colours. It has no attribute table, so only its own getters and setters
// reach these fields.
#include "Core/VirtualAssets/ImagePublishable.h"

#define TUVIK_TEXTMAP_ATTRIBUTES(X)                                  \
    X(128, Text, WideString, (), Plain)                              \
    X(129, FontName, WideString, (u"Arial"), Plain)                  \
    X(130, Long130, int32_t, (12), Plain)                            \
    X(131, Long131, int32_t, (0), Plain)                             \
    X(132, Long132, int32_t, (0), Plain)                             \
    X(133, Flag133, bool, (false), Plain)                            \
    X(134, Flag134, bool, (true), Plain)                             \
    X(135, Long135, int32_t, (256), Plain)                           \
    X(136, Long136, int32_t, (256), Plain)                           \
    X(137, Color137, SharedColor, (0.0f, 0.0f, 0.0f, 1.0f), Plain)   \
    X(138, Color138, SharedColor, (1.0f, 1.0f, 1.0f, 1.0f), Plain)   \
    X(139, Flag139, bool, (false), Plain)                            \
    X(140, Flag140, bool, (false), Plain)                            \
    X(141, Flag141, bool, (false), Plain)                            \
    X(142, Long142, int32_t, (256), Plain)                           \
    X(143, Long143, int32_t, (256), Plain)                           \
    X(144, Long144, int32_t, (0), Plain)

class TextMapPublishable : public ImagePublishable {
public:
    TextMapPublishable() : ImagePublishable(kTypeTextMap) {}

    TUVIK_TEXTMAP_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    TextMapPublishable* AsTextMapPublishable(int32_t) { return this; }

private:
    TUVIK_TEXTMAP_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
