/*
 * Fills a library with assets and checks how they are found, resolved to components, linked and
 * copied out. An asset is described by a Publishable and may name shared data by a second guid;
 * AddSharedBuffer decodes such data into a cache, and GetComponent later joins the two or makes a
 * fresh component. Add and Cache put these pieces in place separately, so a test can leave one
 * out. RegisterComponent goes the other way and turns a component tree into assets, while
 * Instantiate copies an asset tree into another mediator. Failures are told apart by their codes.
 */
#include "Core/Component/Asset.h"
#include "Core/Component/AssetCoder.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Library/Library.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/VAsset.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/InputStream.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/PresentationTestComponents.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
constexpr const char16_t* kLibrarySource = u"Core\\Library\\Library";

// Counts the reads and writes it is asked for and answers a set result;
// the coder start-up installed comes back afterwards.
class CountingCoder : public IAssetCoder {
public:
    // The coder in place is noted before this one replaces it, so the order matters. The
    // destructor puts it back, and the object must therefore live in the scope that uses it and
    // end in reverse order if two are nested.
    CountingCoder() : installed_(AssetCoder::Installed()) { AssetCoder::Install(this); }
    ~CountingCoder() override { AssetCoder::Install(installed_); }
    // The stream is not read and the asset is not touched, so whatever the cached component holds
    // afterwards was not put there by the coder.
    HRESULT ReadAsset(InputStream*, const WideString& mimeType, const WideString&, CAsset*, Progress*) override
    {
        ++reads;
        lastMimeType = mimeType;
        return result;
    }
    HRESULT WriteAsset(OutputStream*, const WideString&, CAsset*, Progress*) override
    {
        ++writes;
        return result;
    }
    HRESULT ReadAssetFromUrl(const Url*, CAsset*, Progress*) override
    {
        ++reads;
        return result;
    }
    HRESULT WriteAssetToUrl(const Url*, CAsset*, Progress*) override
    {
        ++writes;
        return result;
    }
    int32_t reads = 0;
    int32_t writes = 0;
    HRESULT result = S_OK;
    WideString lastMimeType;

private:
    IAssetCoder* installed_;
};

class LibraryTest : public ::testing::Test {
protected:
    LibraryTest() : library(&owner) { library.SetIds(kTestPlayerId, kTestPresentationId); }

    // A library asset made as the loader makes one.
    VAsset* Add(uint32_t typeCode, uint32_t n, const char16_t* name, const Guid& dataId = Guid())
    {
        // The description belongs to this helper and is freed on return, so the library must not
        // go on using this pointer; the assets are asked for their own through GetPublishable.
        std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(typeCode));
        data->SetName(name);
        library.CreateAssetInstance(IdOf(n), name, typeCode, dataId, data.get());
        // The asset is looked up by id, so for an id that is already taken this returns the
        // earlier asset.
        return library.FindAsset(IdOf(n));
    }
    // A decoded item as AddSharedBuffer leaves it.
    void Cache(uint32_t typeCode, const Guid& dataId, bool hasBuffer)
    {
        auto* component = new BufferedTestAsset(typeCode);
        component->Initialize(kTestPlayerId, kTestPresentationId);
        component->hasBuffer = hasBuffer;
        // The component gets the same guid it is cached under, which is the state that resolving a
        // library item expects.
        component->bufferId = dataId;
        library.CacheBuffer(RefHolder<IAssetComponent>(component), dataId);
    }

    // Declared before the library, which is built with its address: members are destroyed in
    // reverse order, so the owner outlives the library.
    FakePresentation owner;
    CLibrary library;
};

TEST_F(LibraryTest, KeepsAssetsByGuidAndFindsThemByExactName)
{
    VAsset* box = Add(kTypeGroup, 1, u"Box");
    Add(kTypeGroup, 2, u"box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSourceId(), IdOf(1));
    EXPECT_EQ(box->GetMediator(), &library);
    EXPECT_EQ(library.FindByName(u"Box"), box);
    EXPECT_EQ(library.FindByName(u"box"), library.FindAsset(IdOf(2)));
    EXPECT_EQ(library.FindByName(u"BOX"), nullptr);

    // A second asset for an id keeps the first.
    Add(kTypeGroup, 1, u"Other");
    EXPECT_EQ(library.FindAsset(IdOf(1)), box);

    Publishable* data = nullptr;
    EXPECT_EQ(library.GetPublishableByGuid(IdOf(1), &data), S_OK);
    EXPECT_EQ(data, box->GetPublishable());
    // A missing guid is answered with an error code here, not with an exception. data still points
    // at the first asset's description, so the null below shows that the call cleared it.
    EXPECT_EQ(library.GetPublishableByGuid(IdOf(9), &data), MakeHResult(0x800432DAu));
    EXPECT_EQ(data, nullptr);
}

TEST_F(LibraryTest, ResolvesFreshCachedAndMissingItems)
{
    ScopedBufferedCreator models(kTypeModel, false);
    const Guid meshId(0xA, 0, 0, 1);
    Cache(kTypeModel, meshId, true);
    VAsset* fresh = Add(kTypeGroup, 1, u"Fresh");
    VAsset* cached = Add(kTypeModel, 2, u"Mesh", meshId);
    VAsset* missing = Add(kTypeModel, 3, u"Missing", Guid(0xB, 0, 0, 0));

    ASSERT_NE(fresh->GetComponent(), nullptr);
    EXPECT_EQ(fresh->HeldComponent()->GetTypeCode(), static_cast<uint32_t>(kTypeGroup));
    // Asking for the component is what resolves the item; a fresh group has no data guid, so one
    // is simply made for it.
    EXPECT_TRUE(library.FindItem(IdOf(1))->resolved);

    // The library's own asset uses the cached component itself and not a copy of it.
    EXPECT_EQ(cached->GetComponent(), library.FindCachedComponent(meshId));
    // A data guid with nothing cached under it is an error, even though a creator for models is in
    // place and could make an empty one.
    EXPECT_TRUE(RaisesQVException([&] { missing->GetComponent(); }, MakeHResult(0x800432D5u), kLibrarySource));
}

TEST_F(LibraryTest, ResolutionKeepsDataGuidAndSharedBufferTogether)
{
    struct Case {
        uint32_t typeCode;
        bool withDataId;
        bool hasBuffer;
        bool raises;
    };
    // For a model the data guid and the shared buffer must be both present or both absent; one
    // without the other raises E_FAIL. Video is exempt, so either may be missing.
    const Case cases[] = {
        {kTypeModel, true, true, false},  {kTypeModel, true, false, true},  {kTypeModel, false, true, true},
        {kTypeModel, false, false, false}, {kTypeVideo, true, false, false}, {kTypeVideo, false, true, false},
    };
    uint32_t n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Without a data guid the component is made fresh, so the creator decides whether it has a
        // buffer. With one, the component comes from the cache, and Cache sets the same flag
        // there.
        ScopedBufferedCreator creator(c.typeCode, c.hasBuffer);
        Guid dataId;
        if (c.withDataId) {
            // The case number goes into the data guid as well as the asset id, so no case finds
            // the cached component or the asset of an earlier one.
            dataId = Guid(0xD, n, 0, 0);
            Cache(c.typeCode, dataId, c.hasBuffer);
        }
        VAsset* asset = Add(c.typeCode, n, u"Item", dataId);
        if (c.raises)
            EXPECT_TRUE(RaisesQVException([&] { asset->GetComponent(); }, E_FAIL, kLibrarySource));
        else
            EXPECT_NE(asset->GetComponent(), nullptr);
        ++n;
    }
}

TEST_F(LibraryTest, InstancesGetTheirOwnCopiesOfTheLibraryComponent)
{
    ScopedBufferedCreator models(kTypeModel, false);
    const Guid meshId(0xA, 0, 0, 1);
    Cache(kTypeModel, meshId, true);
    VAsset* mesh = Add(kTypeModel, 1, u"Mesh", meshId);

    // The caller owns the result, unlike that of FindCachedComponent, so it is held in a
    // unique_ptr.
    std::unique_ptr<CAsset> first(library.GetInstanceComponent(IdOf(1)));
    std::unique_ptr<CAsset> second(library.GetInstanceComponent(IdOf(1)));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(static_cast<IAssetComponent*>(first.get()), mesh->HeldComponent());
    auto* copy = dynamic_cast<BufferedTestAsset*>(first.get());
    ASSERT_NE(copy, nullptr);
    // The copies are separate objects but name the same shared buffer, so the mesh data itself is
    // still found by one guid.
    EXPECT_EQ(copy->bufferId, meshId);
    EXPECT_EQ(first->GetName(), u"Mesh");
    EXPECT_TRUE(RaisesQVException([&] { library.GetInstanceComponent(IdOf(7)); }, MakeHResult(0x800432CAu),
                                  kLibrarySource));
}

TEST_F(LibraryTest, AddSharedBufferDecodesOnceAndSkipsStreamedMedia)
{
    ScopedBufferedCreator models(kTypeModel, true);
    ScopedBufferedCreator videos(kTypeVideo, false);
    CountingCoder coder;
    ScopedCapturingLog log;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    BufferedMemoryReader reader;
    reader.SetBuffer(bytes, sizeof bytes);
    InputStream stream(&reader);
    const Guid meshId(1, 2, 3, 4);

    library.AddSharedBuffer(meshId, &stream, kTypeModel, u"model/x-qv-qx");
    // The second call for a guid leaves the cached component in place: it does not reach the coder
    // and writes one log entry.
    library.AddSharedBuffer(meshId, &stream, kTypeModel, u"model/x-qv-qx");
    EXPECT_EQ(coder.reads, 1);
    EXPECT_EQ(coder.lastMimeType, u"model/x-qv-qx");
    auto* cached = dynamic_cast<BufferedTestAsset*>(static_cast<CAsset*>(library.FindCachedComponent(meshId)));
    ASSERT_NE(cached, nullptr);
    // The coder here leaves the asset alone, so this guid was not set by the reading of the data.
    EXPECT_EQ(cached->bufferId, meshId);
    int32_t duplicates = 0;
    for (const auto& entry : log.Entries())
        duplicates += entry.text.find("AddSharedBuffer: A buffer with the specified GUID already exists") !=
                      std::string::npos;
    EXPECT_EQ(duplicates, 1);

    // Streamed media is cached without being decoded, so the count of reads stays at 1 while the
    // component can still be found.
    library.AddSharedBuffer(Guid(9, 9, 9, 9), &stream, kTypeVideo, u"video/x-any");
    EXPECT_EQ(coder.reads, 1);
    EXPECT_NE(library.FindCachedComponent(Guid(9, 9, 9, 9)), nullptr);

    // When the coder fails, the call raises and nothing may stay in the cache; otherwise the guid
    // would count as present and a later attempt would be skipped as a duplicate.
    coder.result = E_FAIL;
    EXPECT_TRUE(RaisesQVException([&] { library.AddSharedBuffer(Guid(5, 5, 5, 5), &stream, kTypeModel, u"m"); },
                                  MakeHResult(0x800432E0u), kLibrarySource));
    EXPECT_EQ(library.FindCachedComponent(Guid(5, 5, 5, 5)), nullptr);
    EXPECT_TRUE(RaisesQVException([&] { library.AddSharedBuffer(Guid(6, 6, 6, 6), nullptr, kTypeModel, u"m"); },
                                  MakeHResult(0x800432C8u), kLibrarySource));
}

TEST_F(LibraryTest, LinksChildrenByGuidAndDestroysAssets)
{
    Add(kTypeGroup, 1, u"Parent");
    Add(kTypeGroup, 2, u"Child");
    Add(kTypeGroup, 3, u"Other");
    library.LinkByGuid(IdOf(1), IdOf(2));
    // Linking the same pair again adds nothing, so the parent still has one child.
    library.LinkByGuid(IdOf(1), IdOf(2));
    EXPECT_EQ(library.GetChildCount(IdOf(1)), 1);
    Guid child;
    library.GetChildId(&child, IdOf(1), 0);
    EXPECT_EQ(child, IdOf(2));
    EXPECT_TRUE(RaisesQVException([&] { library.LinkByGuid(IdOf(8), IdOf(2)); }, MakeHResult(0x800432CAu),
                                  kLibrarySource));
    // The parent has one child, so index 1 is just past the end. It raises the same code as an
    // unknown parent.
    EXPECT_TRUE(RaisesQVException([&] { library.GetChildId(&child, IdOf(1), 1); }, MakeHResult(0x800432CAu),
                                  kLibrarySource));

    // Destroying an asset also takes it out of its parent's list, or the parent would keep an id
    // that leads nowhere.
    library.DestroyAsset(library.FindAsset(IdOf(2)));
    EXPECT_EQ(library.FindAsset(IdOf(2)), nullptr);
    EXPECT_EQ(library.GetChildCount(IdOf(1)), 0);
    EXPECT_TRUE(RaisesQVException([&] { library.DestroyAsset(nullptr); }, MakeHResult(0x800432CBu),
                                  kLibrarySource));
}

TEST_F(LibraryTest, RegisterComponentImportsTheSubtreeAndEmptiesTheComponent)
{
    CAsset* group = nullptr;
    CAsset* inner = nullptr;
    ASSERT_EQ(CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, kTypeGroup, &group), S_OK);
    ASSERT_EQ(CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, kTypeGroup, &inner), S_OK);
    group->SetName(u"Outer");
    inner->SetName(u"Inner");
    group->AddChild(inner);

    // The tree moves from the components to the assets: each component gets an asset that holds
    // the very same object, and the link between group and inner is then kept by the assets alone.
    VAsset* asset = library.RegisterComponent(group);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->HeldComponent(), group);
    EXPECT_EQ(asset->GetName(), u"Outer");
    EXPECT_NE(asset->GetId(), RootId());
    // If the group kept its child as well, the inner component would be reachable both through the
    // group and through its own asset.
    EXPECT_EQ(group->GetChildCount(kTypeGroup), 0);
    ASSERT_EQ(library.GetChildCount(asset->GetId()), 1);
    EXPECT_EQ(asset->GetAssetChild(0)->HeldComponent(), inner);
    EXPECT_EQ(library.FindByName(u"Inner"), asset->GetAssetChild(0));

    CAsset* scene = nullptr;
    ASSERT_EQ(CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, kTypeScene, &scene), S_OK);
    // A scene takes the root id, whereas the group above was given another one.
    EXPECT_EQ(library.RegisterComponent(scene)->GetId(), RootId());
    EXPECT_TRUE(RaisesQVException([&] { library.RegisterComponent(nullptr); }, MakeHResult(0x800432C8u),
                                  kLibrarySource));
}

TEST_F(LibraryTest, InstantiateCopiesTheSubtreeIntoAnotherMediator)
{
    Add(kTypeGroup, 1, u"Top");
    Add(kTypeGroup, 2, u"Below");
    library.LinkByGuid(IdOf(1), IdOf(2));
    // The copies belong to the other mediator and are found there under their own ids, while
    // GetSourceId leads back to the library asset each was made from.
    VAsset* top = library.Instantiate(library.FindAsset(IdOf(1)), &owner.mediator, true);

    ASSERT_NE(top, nullptr);
    EXPECT_EQ(owner.mediator.FindAsset(top->GetId()), top);
    EXPECT_EQ(top->GetSourceId(), IdOf(1));
    EXPECT_EQ(top->GetMediator(), &owner.mediator);
    // The component is copied too, so a change to the instance does not reach the library's
    // component.
    EXPECT_NE(top->HeldComponent(), library.FindAsset(IdOf(1))->HeldComponent());
    ASSERT_EQ(top->GetAssetChildCount(), 1);
    VAsset* below = top->GetAssetChild(0);
    EXPECT_EQ(below->GetSourceId(), IdOf(2));
    EXPECT_EQ(owner.mediator.FindAsset(below->GetId()), below);
    EXPECT_EQ(below->GetName(), u"Below");
}
TEST_F(LibraryTest, InstantiateMakesComponentsInWalkOrderAndKeepsTheLibrarysChildOrder)
{
    // A group with a light and then a group linked under it, and a light
    // under the inner group: the frame walks each group's groups (the lower
    // list key) before its lights.
    Add(kTypeGroup, 1, u"Top");
    Add(kTypeLight, 2, u"Lamp");
    Add(kTypeGroup, 3, u"Inner");
    Add(kTypeLight, 4, u"Inner lamp");
    library.LinkByGuid(IdOf(1), IdOf(2));
    library.LinkByGuid(IdOf(1), IdOf(3));
    library.LinkByGuid(IdOf(3), IdOf(4));
    // The walk visits Top, Inner, Inner lamp and then Lamp, although Lamp was linked first. The
    // order of making and the order of the children therefore differ and are checked separately.
    VAsset* top = library.Instantiate(library.FindAsset(IdOf(1)), &owner.mediator, true);

    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->GetAssetChildCount(), 2);
    // The children keep the order in which they were linked: the lamp first, then the inner group.
    VAsset* lamp = top->GetAssetChild(0);
    VAsset* inner = top->GetAssetChild(1);
    EXPECT_EQ(lamp->GetSourceId(), IdOf(2));
    EXPECT_EQ(inner->GetSourceId(), IdOf(3));
    ASSERT_EQ(inner->GetAssetChildCount(), 1);
    VAsset* innerLamp = inner->GetAssetChild(0);
    // Components are numbered as they are made.
    const auto made = [](VAsset* asset) { return dynamic_cast<CAsset*>(asset->HeldComponent())->GetId(); };
    // Rising component ids stand for the order of making. The three comparisons form a chain, so
    // together they fix the whole order.
    EXPECT_LT(made(top), made(inner));
    EXPECT_LT(made(inner), made(innerLamp));
    EXPECT_LT(made(innerLamp), made(lamp));
}

// Held in a hashed table, the assets still show in id order wherever the
// order can be seen: the first of several assets of one name is the one of
// the lowest id, and the listing the export walks is sorted, whatever order
// the file gave them in. Enough assets that the table grows on the way.
TEST_F(LibraryTest, AssetsShowInIdOrderWhateverOrderTheyCameIn)
{
    constexpr uint32_t kCount = 300;
    const struct {
        const char* name;
        // Gives the id number of the asset added at a position; each order yields 10 to 309 once.
        // In the scattered one 7919 and 300 share no factor, so the remainders do not repeat:
        // position 0 gives 10, position 1 gives 129.
        uint32_t (*idAt)(uint32_t);
    } cases[] = {
        {"ascending", [](uint32_t at) { return 10 + at; }},
        {"descending", [](uint32_t at) { return 10 + kCount - 1 - at; }},
        {"scattered", [](uint32_t at) { return 10 + (at * 7919) % kCount; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's library serves all three orders, so it is emptied first; otherwise the ids
        // would already be taken and the new order would not count.
        library.ClearAssets();
        std::vector<Guid> added;
        for (uint32_t at = 0; at < kCount; ++at) {
            // Every tenth asset shares one name.
            const uint32_t n = c.idAt(at);
            Add(kTypeGroup, n, n % 10 == 3 ? u"Twin" : u"Single");
            added.push_back(IdOf(n));
        }
        ASSERT_NE(library.FindByName(u"Twin"), nullptr);
        // The shared name goes to ids 13, 23 and so on up to 303. In the descending order 303
        // comes in first, yet 13 must be the one found.
        EXPECT_EQ(library.FindByName(u"Twin")->GetId(), IdOf(13));

        std::sort(added.begin(), added.end());
        std::vector<Guid> listed;
        for (VAsset* asset : library.AssetsInIdOrder())
            listed.push_back(asset->GetId());
        // Comparing whole lists also catches an asset that was lost or listed twice while the
        // table grew, not just one out of place.
        EXPECT_EQ(listed, added);
    }
}

} // namespace
