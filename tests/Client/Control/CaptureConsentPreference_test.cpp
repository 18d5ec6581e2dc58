/*
 * Stores the capture preference in several forms under a scoped root and asks after each whether
 * video capture is allowed; an absent value refuses, before the first store and after the deletion
 * alike.
 */
#include "Core/Video/CaptureConsent.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/Preferences.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptureConsentPreference, CaptureIsAllowedOnlyByANonZeroNumber)
{
    ScopedTuvikRoot root;
    EXPECT_FALSE(IsVideoCaptureAllowed());
    // The last case stores the text "1", which refuses although the number 1 allows: the kind of
    // value counts too.
    const struct {
        bool number;
        uint32_t value;
        bool allowed;
    } cases[] = {{true, 1, true}, {true, 0, false}, {true, 7, true}, {false, 1, false}};
    for (const auto& stored : cases) {
        SCOPED_TRACE(testing::Message() << (stored.number ? "number " : "text ") << stored.value);
        if (stored.number)
            ASSERT_TRUE(PrefSetDword(kPrefAllowVideoCapture, stored.value));
        else
            ASSERT_TRUE(PrefSetString(kPrefAllowVideoCapture, std::to_string(stored.value).c_str()));
        EXPECT_EQ(IsVideoCaptureAllowed(), stored.allowed);
    }
    ASSERT_TRUE(PrefDelete(kPrefAllowVideoCapture));
    EXPECT_FALSE(IsVideoCaptureAllowed());
}

} // namespace
