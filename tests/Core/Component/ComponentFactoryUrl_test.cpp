// The component factory reads and writes assets by URL through the asset
// coder start-up installs, and answers every failure with its own code.
#include "Core/Component/Asset.h"
#include "Core/Component/AssetCoder.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/Url.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// The one code expected from the factory for each failure in these tests, whatever the coder
// itself answered.
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);
// Nothing is opened at this address; the recording coder only notes the text, so the asset need
// not exist.
constexpr const char16_t* kUrl = u"file:///assets/made.tst";

// Records the URL requests it gets and answers a set result; the coder
// installed before comes back afterwards.
class UrlCoder : public IAssetCoder {
public:
    // The previous coder is saved in the initializer list, before the body replaces it. Passing
    // false installs no coder at all, yet the destructor still restores the old one.
    explicit UrlCoder(bool install = true) : installed_(AssetCoder::Installed())
    {
        AssetCoder::Install(install ? this : nullptr);
    }
    ~UrlCoder() override { AssetCoder::Install(installed_); }

    HRESULT ReadAsset(InputStream*, const WideString&, const WideString&, CAsset*, Progress*) override
    {
        // ADD_FAILURE marks the test as failed without leaving the function, so an error code can
        // still be returned to the caller.
        ADD_FAILURE() << "reads by URL only";
        return E_FAIL;
    }
    HRESULT WriteAsset(OutputStream*, const WideString&, CAsset*, Progress*) override
    {
        ADD_FAILURE() << "writes by URL only";
        return E_FAIL;
    }
    HRESULT ReadAssetFromUrl(const Url* url, CAsset* component, Progress* progress) override
    {
        return Record(url, component, progress);
    }
    HRESULT WriteAssetToUrl(const Url* url, CAsset* component, Progress* progress) override
    {
        return Record(url, component, progress);
    }

    struct Request {
        WideString url;
        // Kept for comparing addresses only; the recorder does not own the component.
        CAsset* component;
        bool withProgress;
    };
    std::vector<Request> requests;
    // Answered to both reads and writes, and may be changed after the coder is installed.
    HRESULT result = S_OK;

private:
    HRESULT Record(const Url* url, CAsset* component, Progress* progress)
    {
        // A null URL is recorded as an empty string, so an unexpected one shows up as a mismatch
        // instead of a crash.
        requests.push_back(Request{url ? url->ToString() : WideString(), component, progress != nullptr});
        return result;
    }

    IAssetCoder* installed_;
};

std::unique_ptr<CAsset> CreateFromUrl(const WideString& url, HRESULT& result)
{
    // Starts as null, so a factory that fails without handing out a component gives an empty
    // unique_ptr. On success the caller owns what was made.
    CAsset* made = nullptr;
    result = CComponentFactory::Instance().CreateFromUrl(1, 1, kTypeGroup, url, &made);
    return std::unique_ptr<CAsset>(made);
}

TEST(ComponentFactoryByUrl, ReadsTheNewComponentThroughTheInstalledCoder)
{
    UrlCoder coder;
    // Starts as a failure, so success has to be written by the factory and cannot be left over.
    HRESULT result = E_FAIL;
    const std::unique_ptr<CAsset> made = CreateFromUrl(WideString(kUrl), result);
    EXPECT_EQ(result, S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeCode(), kTypeGroup);
    ASSERT_EQ(coder.requests.size(), 1u);
    EXPECT_EQ(coder.requests[0].url, WideString(kUrl));
    // The coder was given the very object the caller receives, not a temporary that is copied
    // afterwards.
    EXPECT_EQ(coder.requests[0].component, made.get());
    EXPECT_TRUE(coder.requests[0].withProgress);

    // An empty URL makes the component and reads nothing.
    const std::unique_ptr<CAsset> empty = CreateFromUrl(WideString(), result);
    EXPECT_EQ(result, S_OK);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(coder.requests.size(), 1u);
}

TEST(ComponentFactoryByUrl, WritesTheComponentThroughTheInstalledCoder)
{
    UrlCoder coder;
    HRESULT result = E_FAIL;
    // The empty URL makes a component without a read, so the single request counted below can only
    // be the write.
    const std::unique_ptr<CAsset> component = CreateFromUrl(WideString(), result);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(CComponentFactory::Instance().WriteToUrl(0, 0, WideString(kUrl), component.get()), S_OK);
    ASSERT_EQ(coder.requests.size(), 1u);
    EXPECT_EQ(coder.requests[0].url, WideString(kUrl));
    EXPECT_EQ(coder.requests[0].component, component.get());
    EXPECT_TRUE(coder.requests[0].withProgress);
}

TEST(ComponentFactoryByUrl, AFailedOrMissingCoderAnswersTheFactorysCode)
{
    HRESULT result = E_FAIL;
    // Made before the loop installs its coders, which works because an empty URL needs none.
    const std::unique_ptr<CAsset> component = CreateFromUrl(WideString(), result);
    ASSERT_NE(component, nullptr);
    const struct {
        const char* name;
        bool installed;
        HRESULT coderResult;
    } cases[] = {{"the coder fails", true, MakeHResult(0x80042EE2u)}, {"no coder installed", false, S_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new coder for each case; its destructor puts the earlier one back before the next
        // round starts.
        UrlCoder coder(c.installed);
        coder.result = c.coderResult;
        const std::unique_ptr<CAsset> made = CreateFromUrl(WideString(kUrl), result);
        // The coder's own 0x80042EE2 does not reach the caller: both cases end in the factory's
        // code, and no half-read component is handed out.
        EXPECT_EQ(result, kComponentFailure);
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(CComponentFactory::Instance().WriteToUrl(0, 0, WideString(kUrl), component.get()),
                  kComponentFailure);
    }
}

} // namespace
