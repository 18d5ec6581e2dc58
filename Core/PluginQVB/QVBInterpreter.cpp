/*
 * Moves a behavior between its adapter and a QVB stream, with BehaviorDescription as the halfway
 * form in both directions. Reading decodes the stream to XML, parses it into a description and
 * then sets the adapter; writing describes the adapter, builds XML, narrows and compresses it, and
 * wraps it in chunks. The two codecs exist only between Initialize with the service provider and
 * Uninitialize, and both directions fail without them.
 */
#include "Core/PluginQVB/QVBInterpreter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/BehaviorAdapter.h"
#include "Core/PluginQVB/BVSDecoder.h"
#include "Core/PluginQVB/BVSEncoder.h"
#include "Core/PluginQVB/BVSErrors.h"
#include "Core/PluginQVB/QVBDecoder.h"
#include "Core/PluginQVB/QVBRecords.h"
#include "Core/PluginQVB/ScriptCompression.h"
#include "Core/QVChunk/ChunkEncoder.h"
#include "Core/UCXLib/ServiceProvider.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/InputStream.h"
#include "IO/OutputStream.h"

#include <limits>

namespace {
constexpr char16_t kQVBInterpreterSource[] = u"Core\\PluginQVB\\QVBInterpreter";
constexpr uint32_t kBehaviorWrittenFlags = 2;
constexpr uint32_t kBehaviorWrittenRevision = 2;

} // namespace

QVBInterpreter::QVBInterpreter() : QVInterpreter(kQVBInterpreterSource, BVSError::kNullArgument, kTypeBehavior) {}

// Defined here because the header only declares the codec classes, and unique_ptr needs their full
// types to delete them.
QVBInterpreter::~QVBInterpreter()
{
    Uninitialize();
}

HRESULT QVBInterpreter::Initialize(int32_t kind, void* value)
{
    // Other kinds are accepted and ignored, leaving the present codecs as they are.
    if (kind != kInterpreterServiceProvider)
        return S_OK;
    auto* provider = static_cast<ServiceProvider*>(value);
    SetServices(provider);
    // A repeated Initialize shuts down the old codecs before they are replaced.
    Uninitialize();
    encoder_ = std::make_unique<BVSEncoder>();
    decoder_ = std::make_unique<BVSDecoder>();
    encoder_->Initialize(provider);
    decoder_->Initialize(provider);
    return S_OK;
}

HRESULT QVBInterpreter::Uninitialize()
{
    // The null tests let this run before any Initialize and again from the destructor.
    if (encoder_)
        encoder_->Uninitialize();
    if (decoder_)
        decoder_->Uninitialize();
    encoder_.reset();
    decoder_.reset();
    return S_OK;
}

HRESULT QVBInterpreter::Read(InputStream* input, const char16_t*, const char16_t*, CComponentAdapter* adapter,
                             Progress*)
{
    // The cast gives null for a null adapter as well as for one of another kind, so one test
    // covers both.
    auto* behavior = dynamic_cast<CBehaviorAdapter*>(adapter);
    if (!input || !behavior)
        ThrowQVException(kQVBInterpreterSource, __LINE__, BVSError::kNullArgument);
    if (!decoder_)
        ThrowQVException(kQVBInterpreterSource, __LINE__, BVSError::kWrite);
    HRESULT result = S_OK;
    try {
        ReadInto(*input, *behavior);
    } catch (...) {
        // Stream, header and XML exceptions all become kDecode here; the more exact code does not
        // reach the caller.
        result = BVSError::kDecode;
    }
    ThrowIfFailed(result, kQVBInterpreterSource, __LINE__, BVSError::kRead);
    return S_OK;
}

void QVBInterpreter::ReadInto(InputStream& input, CBehaviorAdapter& adapter)
{
    BehaviorDescription description;
    // Decoding and parsing finish before the first setter, so an exception in either leaves the
    // adapter untouched.
    decoder_->Parse(QVBDecoder::WidenText(QVBDecoder::Decode(input)), description);
    adapter.SetScript(description.script);
    adapter.SetName(description.name.GetText());
    adapter.SetVersion(description.version);
    // The map hands the parameters over in key order, not in the order of the file.
    for (const auto& [name, parameter] : description.params) {
        adapter.SetParameter(BehaviorParamRecord::Of(parameter));
    }
}

HRESULT QVBInterpreter::Write(OutputStream* output, const char16_t*, CComponentAdapter* adapter, Progress*)
{
    auto* behavior = dynamic_cast<CBehaviorAdapter*>(adapter);
    if (!output || !behavior)
        ThrowQVException(kQVBInterpreterSource, __LINE__, BVSError::kWrite);
    HRESULT result = S_OK;
    try {
        WriteFrom(*output, *behavior);
    } catch (const CQVExceptionClass& error) {
        // Unlike Read, this keeps the code of the failing step; exceptions of other types become
        // E_FAIL.
        result = error.GetCode();
    } catch (...) {
        result = E_FAIL;
    }
    ThrowIfFailed(result, kQVBInterpreterSource, __LINE__, BVSError::kWriteFailed);
    return S_OK;
}

BehaviorDescription QVBInterpreter::Describe(CBehaviorAdapter& adapter)
{
    BehaviorDescription description;
    description.name = adapter.GetName();
    description.version = adapter.GetVersion();
    description.script = adapter.GetScript();
    const int32_t count = adapter.GetParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        BehaviorParamRecord record;
        // The first parameter that cannot be fetched ends the list, and those before it are kept.
        if (!adapter.GetParameter(i, record))
            break;
        const CBVSParam parameter = record.ToParameter();
        // emplace does not overwrite: of two parameters with the same name, the first one stays.
        description.params.emplace(parameter.GetName(), parameter);
    }
    return description;
}

void QVBInterpreter::WriteFrom(OutputStream& output, CBehaviorAdapter& adapter)
{
    ChunkEncoder chunks;
    ChunkFileHeader header;
    header.flags.value = kBehaviorWrittenFlags;
    header.fileType.value = kChunkFileBehavior;
    header.revision.value = kBehaviorWrittenRevision;
    // The header goes out before the XML is built, so a later failure leaves a started file on the
    // output.
    chunks.WriteFileHeader(output, header);

    WideString xml;
    // Without codecs the document is still built; the script chunk refuses.
    BVSEncoder unready;
    (encoder_ ? *encoder_ : unready).BuildXml(Describe(adapter), xml);
    std::string text;
    // The format has one byte per character: U+00E9 fits, while U+20AC makes the write fail with
    // kWrite.
    if (!ScriptCompression::Narrow(xml, text))
        ThrowQVException(kQVBInterpreterSource, __LINE__, BVSError::kWrite);
    std::vector<uint8_t> compressed;
    if (!ScriptCompression::Compress(text, compressed))
        ThrowQVException(kQVBInterpreterSource, __LINE__, BVSError::kWrite);
    WriteScriptChunk(output, compressed, static_cast<uint32_t>(text.size()));
    // Decode passes this closing chunk to zlib along with the script, where it is ignored because
    // the zlib stream marks its own end.
    chunks.WriteChunkHeader(output, ChunkHeader{kChunkEndOfScript, 0});
}

void QVBInterpreter::WriteScriptChunk(OutputStream& output, const std::vector<uint8_t>& compressed,
                                      uint32_t textLength)
{
    if (!encoder_ || compressed.empty())
        ThrowQVException(kQVBInterpreterSource, __LINE__, BVSError::kWrite);
    // Keeps the chunk length, prefix included, within a signed 32-bit value: at most 2147483631
    // compressed bytes.
    if (compressed.size() > std::numeric_limits<int32_t>::max() - kScriptPrefixBytes)
        ThrowQVException(kQVBInterpreterSource, __LINE__, BVSError::kCompress);
    ChunkEncoder chunks;
    // The length counts the four prefix words too: 1000 compressed bytes give 1016.
    chunks.WriteChunkHeader(output,
                            ChunkHeader{kTagScript, static_cast<uint32_t>(compressed.size()) + kScriptPrefixBytes});
    // A zero first word can never match "<?xm", which is how Decode recognizes the compressed
    // form.
    output.WriteInt(0);
    output.WriteFully(kScriptMagic, 4);
    output.WriteInt(0);
    // This is the length before compression; the reader sizes its output buffer by it.
    output.WriteInt(static_cast<int32_t>(textLength));
    if (encoder_->WriteBytes(&output, compressed.data(), static_cast<int32_t>(compressed.size())) != S_OK)
        ThrowQVException(kQVBInterpreterSource, __LINE__, BVSError::kCompress);
}
