// Files shaped to hurt the steps after parsing: every one loads or is
// refused, then draws two frames and exports, with its work bounded by what
// the file holds, not by the paths through it.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "Core/Library/Library.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/TransM/LoadProgressSink.h"
#include "Core/TransM/PresentationFileFormat.h"
#include "Core/Utility/PresentationLimits.h"
#include "Core/VirtualAssets/VAsset.h"
#include "IO/OutputStream.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/QuietEnvironment.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScopedCapturingLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class CompletionSink : public LoadProgressSink {
public:
    void OnProgress(int32_t, uint32_t, uint32_t) override {}
    void OnStarted(HRESULT) override {}
    void OnReady(HRESULT) override {}
    void OnComplete(HRESULT result) override { completed = result; }
    void OnFailureCause(const char16_t* why) override { cause = Utf16ToUtf8Lossy(why ? why : u""); }
    HRESULT completed = 1;
    std::string cause;
};

// Loaded, and both frames drawn without a raise.
#define ASSERT_PLAYS(session, file)                   \
    do {                                              \
        ASSERT_EQ((session).Play(file), S_OK);        \
        ASSERT_EQ((session).tickError, S_OK);         \
    } while (false)

constexpr const char* kOrphanText = "ERROR: This presentation contains orphan assets.";

// One presentation of its own, with the log of its load.
class Session {
public:
    Session()
    {
        manager.SetOwner(6, &environment);
        id = manager.CreatePresentation();
        presentation = manager.FindPresentation(id);
    }
    ~Session() { manager.DestroyAll(); }

    // Loads, draws two frames when the load succeeded, and exports.
    HRESULT Play(const std::vector<uint8_t>& bytes)
    {
        MemoryInput input(bytes);
        Guid document;
        CompletionSink sink;
        manager.ParseInto(&document, id, &input.stream, u"file:///hostile.qx", &sink, false, nullptr, nullptr);
        cause = sink.cause;
        if (sink.completed != S_OK)
            return sink.completed;
        const Rect viewport{0, 0, 64, 64};
        presentation->SetViewport(viewport);
        presentation->SetRenderRect(viewport);
        // A frame that raises is what the player logs and goes on from.
        try {
            presentation->Tick(&frames, false, nullptr);
            presentation->Tick(&frames, false, nullptr);
        } catch (const CQVExceptionClass& error) {
            tickError = error.GetCode();
        }
        // An instance whose time link was refused has no context to be
        // written in: the export says so.
        try {
            exported =
                WrittenBytes([&](OutputStream& output) { manager.ExportPresentation(id, &output, true, 1, nullptr); });
        } catch (const CQVExceptionClass& error) {
            exportError = error.GetCode();
        }
        return S_OK;
    }

    bool Logged(const char* text) const
    {
        for (const auto& entry : log.Entries()) {
            if (entry.text.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // Levels of instances below the root scene along first children.
    int32_t InstanceDepth() const
    {
        int32_t depth = 0;
        for (VAsset* at = presentation->FindInstance(RootId()); at && at->GetAssetChildCount() > 0; ++depth)
            at = at->GetAssetChild(0);
        return depth;
    }

    ScopedCapturingLog log;
    QuietPresentationEnvironment environment;
    CPresentationManager manager;
    RecordingRenderContext frames;
    std::vector<uint8_t> exported;
    HRESULT tickError = S_OK;
    HRESULT exportError = S_OK;
    // Why the last load failed, as its failure line tells it.
    std::string cause;
    int32_t id = 0;
    CPresentation* presentation = nullptr;
};

TEST(HostileFile, ATemplateBelowItsOwnDescendantIsRefusedAndTheRestPlays)
{
    for (const bool selfLoop : {true, false}) {
        SCOPED_TRACE(selfLoop ? "self loop" : "two groups");
        Session session;
        ASSERT_PLAYS(session, hostile::TemplateCycle(selfLoop));
        EXPECT_TRUE(session.Logged(kOrphanText));
        const CLibrary& library = *session.presentation->GetLibrary();
        // The link that closes the loop is the one left out: the inner
        // listing links first.
        EXPECT_EQ(library.GetChildCount(IdOf(1000)), 0);
        if (!selfLoop) {
            EXPECT_EQ(library.GetChildCount(IdOf(1001)), 1);
        }
        EXPECT_FALSE(session.exported.empty());
    }
}

TEST(HostileFile, SharedTemplatesAreVisitedOnceNotOncePerPath)
{
    // 2^20 paths through 40 templates.
    Session session;
    const std::vector<uint8_t> file = hostile::TemplateDiamond(20);
    ASSERT_PLAYS(session, file);
    EXPECT_TRUE(session.Logged(kOrphanText)) << "the second parent of each shared template is refused";
    // Each template is written once: the export stays the size of the file.
    EXPECT_LT(session.exported.size(), 2 * file.size());
}

TEST(HostileFile, InstanceChainsDeeperThanTheDepthLimitAreCutAtTheLimit)
{
    for (const bool rootFirst : {true, false}) {
        SCOPED_TRACE(rootFirst ? "linked from the top" : "linked from the bottom");
        Session session;
        ASSERT_PLAYS(session, hostile::InstanceChain(1000, rootFirst));
        EXPECT_TRUE(session.Logged(kOrphanText));
        EXPECT_GT(session.InstanceDepth(), 0);
        EXPECT_LE(session.InstanceDepth(), kMaxTreeDepth);
        EXPECT_FALSE(session.exported.empty());
    }
}

TEST(HostileFile, ATemplateChainLinkedByIdIsCutAtTheDepthLimit)
{
    Session session;
    ASSERT_PLAYS(session, hostile::TemplateChain(1000));
    EXPECT_TRUE(session.Logged(kOrphanText));
    const CLibrary& library = *session.presentation->GetLibrary();
    int32_t depth = 0;
    Guid at = IdOf(1000);
    while (library.GetChildCount(at) > 0) {
        library.GetChildId(&at, at, 0);
        ++depth;
    }
    EXPECT_GT(depth, 0);
    EXPECT_LE(depth, kMaxTreeDepth);
}

TEST(HostileFile, ManySiblingsAllLoad)
{
    // Wide files: each attach once cost a re-sort of every sibling.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    const uint32_t count = 1000;
    const Case cases[] = {
        {"layers side by side", hostile::Siblings(count)},
        {"behaviors sharing one library item", hostile::SharedBehaviors(count)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        ASSERT_PLAYS(session, c.file);
        VAsset* root = session.presentation->FindInstance(RootId());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetAssetChildCount(), static_cast<int32_t>(count));
        EXPECT_FALSE(session.Logged(kOrphanText));
    }
}

TEST(HostileFile, TimeChainsDeeperThanTheDepthLimitAreCutAtTheLimit)
{
    Session session;
    ASSERT_PLAYS(session, hostile::TimeChain(1000));
    EXPECT_TRUE(session.Logged(kOrphanText));
    VAsset* root = session.presentation->FindInstance(RootId());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAssetChildCount(), 1000);
    int32_t depth = 0;
    for (FastTreeNode* at = &root->GetTimeAspect(); at->GetChildCount() > 0; at = at->GetChild(0))
        ++depth;
    EXPECT_GT(depth, 1);
    EXPECT_LE(depth, kMaxTreeDepth);
}

// The refusal names the budget that was passed and its figure; components
// and links are counted as the file is read, so a fault further on in the
// file is never reached.
TEST(HostileFile, AFileBeyondThePresentationsBudgetIsRefused)
{
    struct Case {
        const char* name;
        PresentationBudget budget;
        std::vector<uint8_t> file;
        HRESULT expected;
        std::string cause;
    };
    const auto budget = [](uint32_t components, uint32_t links, uint64_t bytes) {
        PresentationBudget limits;
        limits.components = components;
        limits.links = links;
        limits.decodedBytes = bytes;
        return limits;
    };
    // Siblings(20): 3 templates, 21 instances, 20 links; one behavior item
    // decodes to a few bytes.
    std::vector<uint8_t> cutShort = hostile::Siblings(20);
    cutShort.resize(cutShort.size() - 3);
    const Case cases[] = {
        {"components within", budget(24, 20, 1 << 20), hostile::Siblings(20), S_OK, ""},
        {"one component too many", budget(23, 20, 1 << 20), hostile::Siblings(20), E_OUTOFMEMORY,
         "the presentation passes its budget of 23 components"},
        {"one component too many before the file is cut short", budget(23, 20, 1 << 20), cutShort, E_OUTOFMEMORY,
         "the presentation passes its budget of 23 components"},
        {"components past a figure in thousands", budget(1000, 1000, 1 << 20), hostile::Siblings(1000),
         E_OUTOFMEMORY, "the presentation passes its budget of 1,000 components"},
        {"one link too many", budget(24, 19, 1 << 20), hostile::Siblings(20), E_OUTOFMEMORY,
         "the presentation passes its budget of 19 links"},
        {"decoded bytes within", budget(100, 100, 1 << 20), hostile::SharedBehaviors(2), S_OK, ""},
        {"decoded bytes beyond", budget(100, 100, 1), hostile::SharedBehaviors(2), E_OUTOFMEMORY,
         "the behavior that no component names cannot be read: the presentation passes its budget of 1 bytes of "
         "decoded data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        session.presentation->SetBudget(c.budget);
        EXPECT_EQ(session.Play(c.file), c.expected);
        EXPECT_EQ(session.cause, c.cause);
        // A refused load leaves nothing behind.
        if (c.expected != S_OK) {
            EXPECT_EQ(session.presentation->GetLibrary()->GetAssetCount(), 0u);
            EXPECT_EQ(session.presentation->GetLibrary()->GetCacheSize(), 0u);
        }
    }
}

TEST(HostileFile, AListAnnouncingMoreChildrenThanItHoldsIsRefused)
{
    for (const uint32_t announced : {2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(announced);
        Session session;
        EXPECT_EQ(session.Play(hostile::OverAnnouncedList(announced)), kErrorDocumentStructure);
        EXPECT_EQ(session.presentation->FindInstance(IdOf(1000)), nullptr);
    }
}
} // namespace
