/*
 * Checks that ReadPageObject finds the first object element in an HTML text and returns its
 * attributes and parameters, or no object and an error text. The tests go from a well-formed page
 * with awkward spellings, through pages that break off midway, to pages just past and exactly at
 * the size limits.
 */
#include "Hosts/Browser/PageObject.h"

#include <gtest/gtest.h>

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Parameter names keep their case: the property bag compares them without.
TEST(PageObjectTest, ReadsTheFirstObjectWithItsParamsInPageOrder)
{
    // The object inside the comment and the second object must not show up, and the param without
    // a name is dropped. &#xE9; becomes the UTF-8 bytes C3 A9 and &#8364; becomes E2 82 AC. An
    // unknown name, zero and the surrogate D800 are no characters, so their text stays as written.
    const std::string page = "<!DOCTYPE html><html><body><!-- <object><param name=hidden value=1></object> -->\n"
                             "<OBJECT classid=\"clsid:85884471\" WIDTH='640' height=480>\n"
                             "  <PARAM NAME=\"SOURCE\" VALUE=\"show.qx?a=1&amp;b=2\">\n"
                             "  <param name='BorderColor' value='#FF0000'/>\n"
                             "  <param name=Splash value=false>\n"
                             "  <param value=\"no name\">\n"
                             "  <param name=\"Title\" value=\"caf&#xE9; &#8364;&lt;&bogus; &#0; &#xD800;\">\n"
                             "</object><object><param name=\"Second\" value=\"x\"></object></body></html>";
    std::string error;
    const std::optional<PageObject> object = ReadPageObject(page, error);
    ASSERT_TRUE(object) << error;
    EXPECT_EQ(object->classId, "clsid:85884471");
    EXPECT_EQ(object->width, "640");
    EXPECT_EQ(object->height, "480");
    EXPECT_EQ(object->params, (Params{{"SOURCE", "show.qx?a=1&b=2"},
                                      {"BorderColor", "#FF0000"},
                                      {"Splash", "false"},
                                      {"Title", "caf\xC3\xA9 \xE2\x82\xAC<&bogus; &#0; &#xD800;"}}));
}

TEST(PageObjectTest, BrokenPagesEndSafely)
{
    // Either outcome is allowed for these pages, but a refusal must come with an error text.
    const char* pages[] = {
        "<object", "<object width=\"640", "<object><param name=\"a", "<object><param name=a value='b",
        "<<<>>>", "<!--", "<object><param name=a value=b", "</object><param name=a value=b>", "<object/><param =x>",
        "&#99999999999999;", "<object><param name=a value=&#x",
    };
    for (const char* page : pages) {
        std::string error;
        const std::optional<PageObject> object = ReadPageObject(page, error);
        EXPECT_TRUE(object || !error.empty()) << page;
    }
}

TEST(PageObjectTest, CapsRefuseThePageInsteadOfCuttingIt)
{
    struct Case {
        std::string page;
        const char* says;
    };
    std::string many = "<object>";
    // Counting up to and including the cap makes one parameter too many.
    for (size_t i = 0; i <= kMaxPageParams; ++i)
        many += "<param name=p" + std::to_string(i) + " value=v>";
    // The first page has no object either, yet the error must be about its size.
    const Case cases[] = {
        {std::string(kMaxPageBytes + 1, ' '), "larger"},
        {many, "more than"},
        {"<object><param name=\"" + std::string(kMaxPageNameLength + 1, 'n') + "\" value=v>", "too long"},
        {"<object><param name=n value=\"" + std::string(kMaxPageValueLength + 1, 'v') + "\">", "too long"},
        {"<html><body>no control here</body></html>", "no <object>"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadPageObject(c.page, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Exactly the cap is accepted. The parameters share one name and are still kept one by one,
    // and the end of the page closes the object.
    std::string fits = "<object>";
    for (size_t i = 0; i < kMaxPageParams; ++i)
        fits += "<param name=p value=v>";
    std::string error;
    const std::optional<PageObject> object = ReadPageObject(fits, error);
    ASSERT_TRUE(object) << error;
    EXPECT_EQ(object->params.size(), kMaxPageParams);
}

} // namespace
