/*
 * Raises exceptions through the throwing helpers and inspects what they carry: code, inner code,
 * source file, line and message. A template helper runs a callable, catches the exception and
 * returns a copy, so the checks can stand outside the try block. The last test covers two smaller
 * exception classes that carry just a message.
 */
#include "Common/Code/QVExceptionClass.h"

#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <typename Raise>
CQVExceptionClass Catch(Raise raise)
{
    try {
        raise();
    } catch (const CQVExceptionClass& e) {
        return e;
    }
    // ADD_FAILURE records the failure but does not return, so a placeholder exception is still
    // needed as a result.
    ADD_FAILURE() << "nothing was raised";
    return CQVExceptionClass(u"", 0, 0, 0);
}

TEST(QVExceptionClass, RaisedExceptionCarriesCodeLocationAndEmptyMessage)
{
    // The text and the number passed last are not kept: the message is empty and the detail is 0.
    const CQVExceptionClass e =
        Catch([] { ThrowQVException(u"Core\\Utility\\Progress", 120, MakeHResult(0x80042905), "ignored", 7); });
    EXPECT_EQ(e.GetCode(), MakeHResult(0x80042905));
    EXPECT_EQ(e.GetInnerCode(), 1);
    EXPECT_EQ(e.GetLine(), 120);
    EXPECT_EQ(e.GetDetail(), 0);
    EXPECT_EQ(e.GetFile(), WideString(u"Core\\Utility\\Progress"));
    EXPECT_EQ(e.GetLocation(), WideString(u"Core\\Utility\\Progress(120)"));
    EXPECT_EQ(std::u16string(e.GetMessage()), u"");
}

TEST(QVExceptionClass, ThrowIfFailedPassesSuccessAndWrapsFailure)
{
    // Success is decided by the sign, not by equality with S_OK, so S_FALSE and 0x7FFFFFFF are
    // handed back unchanged. On failure the tested result becomes the inner code and the fourth
    // argument the code.
    EXPECT_EQ(ThrowIfFailed(S_FALSE, u"f", 1, E_FAIL), S_FALSE);
    EXPECT_EQ(ThrowIfFailed(S_OK, u"f", 1, E_FAIL), S_OK);
    EXPECT_EQ(ThrowIfFailed(0x7FFFFFFF, u"f", 1, E_FAIL), 0x7FFFFFFF);

    const CQVExceptionClass e = Catch([] { ThrowIfFailed(E_FAIL, u"IO\\File", 9, MakeHResult(0x80043A99), u"url"); });
    EXPECT_EQ(e.GetCode(), MakeHResult(0x80043A99));
    EXPECT_EQ(e.GetInnerCode(), E_FAIL);
}

TEST(QVExceptionClass, ThrowIfFalseRaisesWithInnerCodeOne)
{
    EXPECT_TRUE(ThrowIfFalse(true, u"f", 1, E_FAIL));
    // A plain condition has no result code to preserve, so the inner code is 1.
    const CQVExceptionClass e = Catch([] { ThrowIfFalse(false, u"f", 3, MakeHResult(0x800432C8)); });
    EXPECT_EQ(e.GetCode(), MakeHResult(0x800432C8));
    EXPECT_EQ(e.GetInnerCode(), 1);
}

TEST(QVExceptionClass, LongSourceFileIsCutTo259Characters)
{
    const std::u16string longName(300, u'f');
    const CQVExceptionClass e = Catch([&] { ThrowQVException(longName.c_str(), 77, E_FAIL); });
    EXPECT_EQ(e.GetFile().GetLength(), 259);
    EXPECT_EQ(e.GetLocation().GetLength(), 259); // the line number is cut away too

    // 254 characters plus "(12345)" make 261, so the last two are cut and "(1234" remains.
    const std::u16string fits(254, u'g');
    const CQVExceptionClass f = Catch([&] { ThrowQVException(fits.c_str(), 12345, E_FAIL); });
    EXPECT_EQ(f.GetLocation().GetLength(), 259);
    EXPECT_EQ(f.GetLocation().Mid(254), WideString(u"(1234"));
}

TEST(TuvikException, MessagesOfTheSmallExceptions)
{
    try {
        throw CIOException();
    } catch (const CIOException& e) {
        EXPECT_EQ(std::u16string(e.GetMessage()), u"IOLibrary Exception");
        EXPECT_STREQ(e.what(), "IOLibrary Exception");
    }
    try {
        throw CThreadException(WideString("Thread.Join: join failed"));
    } catch (const CThreadException& e) {
        EXPECT_EQ(std::u16string(e.GetMessage()), u"Thread.Join: join failed");
    }
}

} // namespace
