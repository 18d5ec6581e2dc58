/*
 * Checks how a control turns its page parameters into settings, first one value at a time through
 * the colour, switch and scale mode readers, then as a whole set. For the whole set, a small
 * builder collects named values and hands the reader a lookup function, and the reader fills a
 * ControlParameters that begins with its defaults. A reader that cannot use a value answers
 * nullopt, and the setting then keeps what it had. The expected results therefore tell apart a
 * value that was refused and one that was read as zero.
 */
#include "Client/Control/ControlParameters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Kind = ParameterValue::Kind;

// A page's <param> tags by name.
class ParamTags {
public:
    // Returns the object itself so that calls can be chained. Setting the same name twice keeps
    // only the later value, because the map entry is overwritten.
    ParamTags& Set(std::u16string name, ParameterValue value)
    {
        values_[std::move(name)] = std::move(value);
        return *this;
    }
    ParamTags& Text(std::u16string name, std::u16string value) { return Set(std::move(name), ParameterValue::Text(std::move(value))); }

    ControlParameters Read() const
    {
        // Starts from the defaults, so a field that no parameter reaches shows its default in the
        // result.
        ControlParameters values;
        ReadControlParameters(
            [this](std::u16string_view name) -> std::optional<ParameterValue> {
                // The map has no lookup by view, so the name is copied into a string first. The
                // match is exact, including case: the tests must spell each name as the reader
                // asks for it.
                auto found = values_.find(std::u16string(name));
                if (found == values_.end())
                    return std::nullopt;
                return found->second;
            },
            values);
        return values;
    }

private:
    // Sorted by name, so the order of the Set and Text calls is lost. Which of several names wins
    // can only come from the order in which the reader asks for them.
    std::map<std::u16string, ParameterValue> values_;
};

// The expected colour has red in its lowest byte and blue in its third, the reverse of the page's
// RRGGBB. The value nullopt means the input is refused, which differs from 0, a readable black.
struct ColorCase {
    ParameterValue value;
    std::optional<uint32_t> colorref;
};

TEST(ControlParametersTest, ColoursReadInEverySyntaxAndRefuseWhatIsNoColour)
{
    // "#123456" has red 0x12, green 0x34 and blue 0x56, which gives 0x563412. The decimal text
    // 16711680 is 0xFF0000, so it is red as well, and Real 255.0 is 0x0000FF, blue, which becomes
    // 0xFF0000. Spaces around a colour word are ignored. Text of acceptable length that names no
    // colour gives black, and so does the three-digit "#F00", which is not widened. Only numbers
    // out of range, other kinds and overlong text give nullopt.
    const ColorCase cases[] = {
        {ParameterValue::Text(u"#FF0000"), 0x0000FFu},
        {ParameterValue::Text(u"0xFF0000"), 0x0000FFu},
        {ParameterValue::Text(u"16711680"), 0x0000FFu},
        {ParameterValue::Text(u"Red"), 0x0000FFu},
        {ParameterValue::Text(u"  navy "), 0x800000u},
        {ParameterValue::Text(u"#123456"), 0x563412u},
        {ParameterValue::Text(u"#F00"), 0u},
        {ParameterValue::Text(u"no colour"), 0u},
        {ParameterValue::Integer(0x00FF00), 0x00FF00u},
        {ParameterValue::Integer(0x102030), 0x302010u},
        {ParameterValue::Real(255.0), 0xFF0000u},
        // Wrong kinds and values out of range leave the colour alone.
        {ParameterValue::Integer(-1), std::nullopt},
        {ParameterValue::Integer(0x1'0000'0000LL), std::nullopt},
        {ParameterValue::Real(1e300), std::nullopt},
        {ParameterValue::Real(-3.0), std::nullopt},
        {ParameterValue::Other(), std::nullopt},
        {ParameterValue::Text(std::u16string(kMaxShortParameterLength + 1, u'1')), std::nullopt},
    };
    for (const ColorCase& c : cases) {
        // The text is narrowed one unit at a time, which is enough for the ASCII used here. The
        // integer is added because the number cases have no text to tell them apart by.
        SCOPED_TRACE(std::string(c.value.text.begin(), c.value.text.end()) + " / " + std::to_string(c.value.integer));
        EXPECT_EQ(ParameterColor(c.value), c.colorref);
    }
}

// Truth has two values here: words give 1, while booleans and numbers give -1. A test for "on"
// must therefore compare with 0, not with 1.
struct SwitchCase {
    ParameterValue value;
    std::optional<int32_t> on;
};

TEST(ControlParametersTest, SwitchesKnowTheirWordsAndTakeOtherKindsAsBooleans)
{
    // Words match in any case but are not trimmed, so " 1" is refused although a colour may have
    // spaces around it. Any nonzero number counts as true, even 0.5, but NaN is refused. The
    // overlong text consists of ones only, so it shows that a long run of a valid digit is not
    // taken for "1".
    const SwitchCase cases[] = {
        {ParameterValue::Text(u"false"), 0}, {ParameterValue::Text(u"FALSE"), 0}, {ParameterValue::Text(u"0"), 0},
        {ParameterValue::Text(u"True"), 1},  {ParameterValue::Text(u"1"), 1},     {ParameterValue::Text(u"no"), std::nullopt},
        {ParameterValue::Text(u" 1"), std::nullopt},
        {ParameterValue::Boolean(true), -1}, {ParameterValue::Boolean(false), 0}, {ParameterValue::Integer(7), -1},
        {ParameterValue::Integer(0), 0},     {ParameterValue::Real(0.5), -1},
        {ParameterValue::Real(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {ParameterValue::Other(), std::nullopt},
        {ParameterValue::Text(std::u16string(4096, u'1')), std::nullopt},
    };
    // Compares optionals, so a refused value does not pass for an expected 0.
    for (const SwitchCase& c : cases)
        EXPECT_EQ(ParameterBoolean(c.value), c.on) << std::string(c.value.text.begin(), c.value.text.end());
}

// Case does not matter, but the kind does: a number is refused even though the result is itself a
// number. An unknown word gives nullopt and not the default mode, so the caller can keep what it
// had.
TEST(ControlParametersTest, ScaleModeTakesOnlyItsThreeWords)
{
    EXPECT_EQ(ParameterScaleMode(ParameterValue::Text(u"aspect")), ControlParameters::kScaleAspect);
    EXPECT_EQ(ParameterScaleMode(ParameterValue::Text(u"EXACT")), ControlParameters::kScaleExact);
    EXPECT_EQ(ParameterScaleMode(ParameterValue::Text(u"Free")), ControlParameters::kScaleFree);
    EXPECT_EQ(ParameterScaleMode(ParameterValue::Text(u"Stretch")), std::nullopt);
    EXPECT_EQ(ParameterScaleMode(ParameterValue::Integer(32)), std::nullopt);
}

TEST(ControlParametersTest, DefaultsStandWithoutParameters)
{
    // Read returns by value, so the result stays valid after the temporary builder is gone.
    const ControlParameters values = ParamTags().Read();
    EXPECT_EQ(values.splash, 1);
    EXPECT_EQ(values.backgroundColor, 0xFFFFFFu);
    EXPECT_FALSE(values.backgroundColorGiven);
    EXPECT_TRUE(values.sourceUrl.empty());
    EXPECT_EQ(values.scaleMode, ControlParameters::kScaleFree);
    EXPECT_FALSE(values.scaleModeGiven);
    EXPECT_EQ(values.presentationWidth, 300);
    EXPECT_EQ(values.presentationHeight, 200);
    EXPECT_FALSE(values.presentationSizeGiven);
    EXPECT_FALSE(values.borderColorGiven);
    EXPECT_EQ(values.cooperativeMode, 1);
    EXPECT_EQ(values.debug, 0);
}

TEST(ControlParametersTest, TheLastOfSeveralNamesWins)
{
    // In each group the name set last here is also the one that must win, yet the map does not
    // keep this order. It sorts BackColor before BackgroundColor, so taking the last entry of the
    // map would give red. The expected 0xFF0000 is blue with its bytes in colorref order.
    const ControlParameters values = ParamTags()
                                         .Text(u"SRC", u"a.qx")
                                         .Text(u"SOURCE", u"b.qx")
                                         .Text(u"URL", u"c.qx")
                                         .Text(u"BackgroundColor", u"red")
                                         .Text(u"BackColor", u"blue")
                                         .Text(u"Wndless", u"1")
                                         .Text(u"Windowless", u"0")
                                         .Read();
    EXPECT_EQ(values.sourceUrl, u"c.qx");
    EXPECT_EQ(values.backgroundColor, 0xFF0000u);
    EXPECT_TRUE(values.backgroundColorGiven);
    EXPECT_EQ(values.windowless, 0);
}

TEST(ControlParametersTest, EachValueTakesEffectOnlyWhenGivenAndReadable)
{
    // The width alone marks the size as given, while the height stays at its default of 200.
    // "Stretch" and "no" are unreadable for their settings, so they change neither the value nor
    // its given flag.
    const ControlParameters values = ParamTags()
                                         .Text(u"PresentationWidth", u"640")
                                         .Text(u"ScaleMode", u"Stretch")
                                         .Text(u"Splash", u"no")
                                         .Text(u"CooperativeMode", u"false")
                                         .Text(u"DebugMode", u"TRUE")
                                         .Text(u"BorderColor", u"#00FF00")
                                         .Read();
    EXPECT_EQ(values.presentationWidth, 640);
    EXPECT_EQ(values.presentationHeight, 200);
    EXPECT_TRUE(values.presentationSizeGiven);
    EXPECT_FALSE(values.scaleModeGiven);
    EXPECT_EQ(values.splash, 1);
    EXPECT_EQ(values.cooperativeMode, 0);
    EXPECT_EQ(values.debug, 1);
    EXPECT_EQ(values.borderColor, 0x00FF00u);
    EXPECT_TRUE(values.borderColorGiven);
}

TEST(ControlParametersTest, WrongKindsAndOverlongTextsLeaveTheValueAsItWas)
{
    // A bad value under a later name must not clear what an earlier name supplied: SOURCE is one
    // character too long and URL is a number, so the text from SRC survives. The height is made of
    // valid digits and fails by its length alone, which also keeps the size from being marked as
    // given.
    const ControlParameters values =
        ParamTags()
            .Text(u"SRC", u"kept.qx")
            .Text(u"SOURCE", std::u16string(kMaxSourceUrlLength + 1, u'a'))
            .Set(u"URL", ParameterValue::Integer(5))
            .Set(u"BackgroundColor", ParameterValue::Other())
            .Text(u"PresentationHeight", std::u16string(kMaxShortParameterLength + 1, u'9'))
            .Set(u"ScaleMode", ParameterValue::Boolean(true))
            .Read();
    EXPECT_EQ(values.sourceUrl, u"kept.qx");
    EXPECT_FALSE(values.backgroundColorGiven);
    EXPECT_EQ(values.presentationHeight, 200);
    EXPECT_FALSE(values.presentationSizeGiven);
    EXPECT_FALSE(values.scaleModeGiven);
}

TEST(ControlParametersTest, ASourceUrlWithAnEmbeddedZeroIsRefused)
{
    // Built in three pieces because a plain literal converted to a string would end at its first
    // zero.
    std::u16string text = u"good.qx";
    text += u'\0';
    text += u"evil";
    // The whole text is refused, not cut at the zero, so not even "good.qx" gets through.
    EXPECT_EQ(ParamTags().Text(u"SOURCE", text).Read().sourceUrl, u"");
    // The limit is inclusive: a text of exactly this length is kept whole, and the test above
    // shows that one more character is refused.
    EXPECT_EQ(ParamTags().Text(u"SOURCE", std::u16string(kMaxSourceUrlLength, u'a')).Read().sourceUrl.size(),
              kMaxSourceUrlLength);
}

} // namespace
