// The file reader and the exporter reach a presentation only through
// IPresentationSettings: a plain settings object takes a file's settings
// and gives them to an export.
#include "Core/Library/Library.h"
#include "Core/TransM/ExportContext.h"
#include "Core/TransM/IPresentationSettings.h"
#include "Core/TransM/LoadContext.h"
#include "Core/TransM/PresentationFileFormat.h"
#include "Core/TransM/Transmogrifier.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/PresentationFileBuilder.h"
#include "tests/support/PresentationFiles.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {
namespace f = fixture;
// The document's name.
constexpr int32_t kNameAttribute = 23;

// Each setter stores into one member and its getter returns that same member, so what the reader
// hands over is exactly what the exporter later asks for. Nothing is clamped or converted on the
// way.
class PlainSettings : public IPresentationSettings {
public:
    explicit PlainSettings(VAssetMediator& mediator) : mediator_(mediator) {}

    void SetName(const WideString& name) override { name_ = name; }
    WideString GetName() const override { return name_; }
    void SetPresentationSize(const Rect& size) override { size_ = size; }
    Rect GetPresentationSize() const override { return size_; }
    void SetBorderColor(uint32_t color) override { borderColor_ = color; }
    uint32_t GetBorderColor() const override { return borderColor_; }
    void SetScaleMode(int32_t mode) override { scaleMode_ = mode; }
    int32_t GetScaleMode() const override { return scaleMode_; }
    const PresentationBudget& GetBudget() const override { return budget_; }
    VAssetMediator* GetAssetMediator() override { return &mediator_; }

private:
    // Held by reference: the mediator has to outlive the settings. In the test it belongs to the
    // FakePresentation, which is declared first and so destroyed last.
    VAssetMediator& mediator_;
    WideString name_;
    Rect size_;
    // Zero here and in the scale mode differs from the values in the file, so the checks after the
    // load pass only if the reader called the setters.
    uint32_t borderColor_ = 0;
    int32_t scaleMode_ = 0;
    PresentationBudget budget_;
};

// The root scene alone, under a document that carries every setting.
std::vector<uint8_t> SettingsFile()
{
    PresentationFileBuilder file(PresentationFileBuilder::Ids::Inline);
    // The count of 3 stands for the component section, the time context list and the library
    // written below; the last two are empty but present.
    file.Header().Begin(f::kDocument, 3).U16(f::kFormatMarker, u'1');
    file.Text(f::kName, u"Settings").Long(3019, 640).Long(3020, 480).Long(3021, 0x00336699).Long(3022, 32);
    file.Begin(f::kComponentSection, 1).Begin(f::kComponentTree, 1).Begin(f::kList, 1);
    file.Begin(f::kObject, 0).Long(f::kTypeCode, static_cast<int32_t>(kTypeScene)).Id(f::kObjectId, RootId()).End();
    file.End().End().End();
    file.Begin(f::kTimeContextList, 0).End();
    file.Begin(f::kLibrary, 0).End();
    file.End();
    return file.Bytes();
}

// One library and one settings object serve both directions: the load fills them, and the export
// reads from them with no presentation object behind the settings.
TEST(PresentationSettingsTest, TheReaderAndTheExporterNeedNothingButTheSettings)
{
    FakePresentation owner;
    owner.AddRoot();
    CLibrary library(&owner);
    PlainSettings settings(owner.mediator);

    MemoryInput input(SettingsFile());
    LoadContext load;
    load.library = &library;
    load.presentation = &settings;
    Transmogrifier reader;
    ASSERT_EQ(reader.Load(&input.stream, load, nullptr, nullptr), S_OK);
    EXPECT_EQ(settings.GetName(), WideString(u"Settings"));
    // Width and height are two separate records in the file, 640 and 480, and reach the settings
    // as one rectangle with its origin at 0, 0.
    EXPECT_EQ(settings.GetPresentationSize(), (Rect{0, 0, 640, 480}));
    EXPECT_EQ(settings.GetBorderColor(), 0x00336699u);
    EXPECT_EQ(settings.GetScaleMode(), 32);

    ExportContext context;
    context.library = &library;
    context.presentation = &settings;
    Transmogrifier exporter;
    // The export goes to memory and is read back as a canonical form, so the checks below look at
    // the attributes written, not at the settings object again.
    const std::vector<uint8_t> bytes =
        WrittenBytes([&](OutputStream& output) { exporter.Export(&output, true, 1, context, nullptr); });
    std::unique_ptr<CanonicalForm> form = ReadPresentationBytes(bytes);
    ASSERT_TRUE(form);
    CFBase* document = nullptr;
    form->GetRoot(&document);
    ASSERT_NE(document, nullptr);
    // The values are those SettingsFile wrote, so a setting lost or altered in either direction
    // shows here. The rectangle is split again into 640 and 480.
    EXPECT_EQ(document->GetAttribute(kNameAttribute).AsString(), WideString(u"Settings"));
    EXPECT_EQ(document->GetAttribute(kAttrPresentationWidth).AsLong(), 640);
    EXPECT_EQ(document->GetAttribute(kAttrPresentationHeight).AsLong(), 480);
    EXPECT_EQ(document->GetAttribute(kAttrBorderColor).AsLong(), 0x00336699);
    EXPECT_EQ(document->GetAttribute(kAttrScaleMode).AsLong(), 32);
}
} // namespace
