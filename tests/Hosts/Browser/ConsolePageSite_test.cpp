/*
 * Calls the page site and the event sink directly, with no browser or control behind them. Both
 * write through a ConsoleLines into a string stream, so each test makes its calls first and then
 * compares the printed text, which checks the order of the lines too.
 */
#include "Hosts/Browser/ConsolePageSite.h"

#include "Client/Control/ITuvikClient2.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {
TEST(ConsolePageSiteTest, ThePageHearsScriptsOneLineEach)
{
    std::ostringstream out;
    ConsoleLines lines(out);
    ComPtr<ConsolePageSite> site = ConsolePageSite::Create(lines, u"file:///pages/page.html");
    EXPECT_EQ(site->Output(BStr(u"hello").Get()), S_OK);
    // Handled by printing it: nothing else opens the URL.
    EXPECT_EQ(site->Navigate(BStr(u"https://example.com/").Get(), 1, BStr(u"_top").Get(), BStr(u"a=1").Get(),
                             BStr(u"").Get()),
              S_OK);
    // Of the arguments to Navigate only the first three are printed; "a=1" leaves no trace in the
    // line.
    EXPECT_EQ(out.str(), "output: hello\n"
                         "navigate: https://example.com/ 1 _top\n");

    ComPtr<IMoniker> moniker;
    ASSERT_EQ(site->GetMoniker(0, OLEWHICHMK_CONTAINER, moniker.Put()), S_OK);
    BStr name;
    ASSERT_EQ(moniker->GetDisplayName(name.Put()), S_OK);
    EXPECT_EQ(name.ToUtf8(), "file:///pages/page.html");
    EXPECT_EQ(site->GetMoniker(0, OLEWHICHMK_CONTAINER, nullptr), E_POINTER);
}

// The control fires its arguments last first, as IDispatch passes them.
HRESULT Fire(ConsoleEventSink& sink, DISPID id, std::vector<Variant> lastFirst)
{
    // The parameters point into lastFirst, which outlives the Invoke below; an empty list passes a
    // null array with a count of 0.
    DISPPARAMS params{lastFirst.empty() ? nullptr : lastFirst.data(), nullptr,
                      static_cast<uint32_t>(lastFirst.size()), 0};
    return sink.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

TEST(ConsolePageSiteTest, EventsArePrintedAndTellWhetherTheLoadEndedOrFailed)
{
    std::ostringstream out;
    ConsoleLines lines(out);
    ComPtr<ConsoleEventSink> sink = ConsoleEventSink::Create(lines);
    // Last first, so {40, 2} is printed as "2 40".
    Fire(*sink, kEventProgress, {Variant(int32_t{40}), Variant(int32_t{2})});
    EXPECT_FALSE(sink->Presenting());
    Fire(*sink, kEventProgress, {Variant(int32_t{100}), Variant(int32_t{3})});
    EXPECT_TRUE(sink->Presenting());
    EXPECT_FALSE(sink->LoadFailed());
    Fire(*sink, kEventExternalCommand, {Variant(u"twice"), Variant(u"echo wave")});
    // A first argument of 4 marks the load as failed, where 3 above did not.
    Fire(*sink, kEventProgress, {Variant(int32_t{0}), Variant(int32_t{4})});
    EXPECT_TRUE(sink->LoadFailed());
    // An unknown event still succeeds and prints its argument's variant type: 1.5 is a double,
    // VT_R8, hence 5.
    EXPECT_EQ(Fire(*sink, 99, {Variant(1.5)}), S_OK);
    // Claims two arguments but has no array; the text compared below shows that the refused call
    // prints nothing.
    DISPPARAMS broken{nullptr, nullptr, 2, 0};
    EXPECT_EQ(sink->Invoke(kEventProgress, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &broken, nullptr, nullptr,
                           nullptr),
              E_INVALIDARG);
    EXPECT_EQ(out.str(), "onProgress: 2 40\n"
                         "onProgress: 3 100\n"
                         "externalCommand: echo wave twice\n"
                         "onProgress: 4 0\n"
                         "event 99: (type 5)\n");
}
} // namespace
