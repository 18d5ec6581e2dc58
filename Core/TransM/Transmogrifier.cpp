/*
 * Loads a file into a library and presentation, and exports them back to one. Loading has two
 * phases: Parse turns the stream into a tree of nodes held in form_, and Convert walks that tree
 * to create components, time contexts and library items, in that order. Each phase turns its
 * exceptions into a result code and a cause, which Load reports to the progress sink. Exporting
 * goes the other way: a document tree is built, walked into a memory buffer and written out in one
 * piece, and there exceptions reach the caller.
 */
#include "Core/TransM/Transmogrifier.h"

#include "Common/Code/FailureCause.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/Library/Library.h"
#include "Core/TransM/CanonicalFormBuilder.h"
#include "Core/TransM/CanonicalFormWalker.h"
#include "Core/TransM/IPresentationSettings.h"
#include "Core/TransM/LoadBudget.h"
#include "Core/TransM/LoadContext.h"
#include "Core/TransM/LoadProgressSink.h"
#include "Core/TransM/PresentationExport.h"
#include "Core/TransM/QVFileParser.h"
#include "Core/TransM/QXInlineIdWriter.h"
#include "Core/Utility/MimeTypes.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTable.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"
#include "Core/VirtualAssets/Publishable.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryBlockStream.h"
#include "IO/OutputStream.h"
#include "IO/OwnedMemoryBlock.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {
constexpr const char16_t* kTransmogrifierSource = u"Core\\TransM\\Transmogrifier";
constexpr HRESULT kNoTypeTables = MakeHResult(0x80044276u);
constexpr HRESULT kContextStructure = MakeHResult(0x80044273u);
constexpr int32_t kAttrName = 23;
constexpr int32_t kProgressKindRecords = 2;

[[noreturn]] void Raise(int32_t line, HRESULT code) { ThrowQVException(kTransmogrifierSource, line, code); }

// Children held plus children announced but not yet seen: an element that
// announced more than it holds fails when the walk reaches the missing one.
// The announced count is unsigned on disk; a huge one must not wrap to a
// count the walk would take for complete.
int32_t CountOf(const CFBase& node)
{
    int32_t children = 0;
    int32_t pending = 0;
    node.GetChildCount(&children);
    node.GetPendingChildCount(&pending);
    // With 2 children held and 3 pending the result is 5, and the walk fails at index 2. A pending
    // value of -1 counts as 4294967295 and is capped at INT32_MAX; taken as signed, it would give
    // 1 and hide a child that is present.
    const int64_t count = int64_t{children} + static_cast<uint32_t>(pending);
    return static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX));
}

CFBase& ChildOrRaise(const CFBase& node, int32_t index, int32_t line, HRESULT code)
{
    CFBase* child = node.GetChild(index);
    // A null child means that the index lies within the announced count but beyond the children
    // held. Both numbers go into the cause, as in "announces 5 children and holds 2".
    if (!child) {
        int32_t held = 0;
        node.GetChildCount(&held);
        const std::string why = "an element announces " + std::to_string(CountOf(node)) + " children and holds " +
                                std::to_string(held);
        RaiseQVException(kTransmogrifierSource, line, code, 1, WideString(why.c_str()));
    }
    return *child;
}

CFBase& ChildOfType(const CFBase& node, int32_t index, int32_t type, int32_t line)
{
    CFBase& child = ChildOrRaise(node, index, line, kErrorDocumentStructure);
    // Position alone does not prove what a child is, so its type is checked before the caller
    // reads it as a section, tree or list.
    if (child.GetType() != type)
        Raise(line, kErrorDocumentStructure);
    return child;
}

const Guid& IdAttribute(CFBase& node, int32_t id) { return node.GetAttribute(id).AsGuid(); }
int32_t LongAttribute(CFBase& node, int32_t id) { return node.GetAttribute(id).AsLong(); }

// The start of the cause of a load that failed on a library item: the
// component it belongs to, by kind and name.
WideString ItemCannotBeRead(uint32_t typeCode, const WideString& name)
{
    // The text is completed by the reader's own cause. A model named Bike gives "the model Bike
    // cannot be read: ", and one without a name "the model that no component names cannot be read:
    // ".
    const char16_t* kind = u"library item";
    switch (typeCode) {
    case kTypeModel: kind = u"model"; break;
    case kTypeImage: kind = u"image"; break;
    case kTypeSound: kind = u"sound"; break;
    case kTypeBehavior: kind = u"behavior"; break;
    case kTypeAnimationTrack: kind = u"track"; break;
    default: break;
    }
    const WideString named = name.IsEmpty() ? WideString(u"that no component names") : name;
    return WideString(u"the ") + WideString(kind) + WideString(u" ") + named + WideString(u" cannot be read: ");
}

void LogCause(const char16_t* phase, const WideString& cause)
{
    // Needed beside LogFailure for errors that are no CQVExceptionClass: that function gets null
    // for them and can only log them as unknown.
    QVLogMessage(1, kTransmogrifierSource, __LINE__, QVLOG_TRANSM, u"\"TRANSM: %s failed: %s\"", WideString(phase),
                 cause);
}

void LogFailure(const char16_t* phase, const CQVExceptionClass* error)
{
    if (error)
        QVLogMessage(1, kTransmogrifierSource, __LINE__, QVLOG_TRANSM, u"\"TRANSM: %s exception [ %s, 0x%08X ]\"", WideString(phase),
                     WideString(error->GetMessage()), static_cast<uint32_t>(error->GetCode()));
    else
        QVLogMessage(1, kTransmogrifierSource, __LINE__, QVLOG_TRANSM, u"\"TRANSM: %s exception - Unknown\"", WideString(phase));
}
} // namespace

HRESULT Transmogrifier::Load(Stream* stream, LoadContext& context, const Guid* guidA, const Guid* guidB)
{
    // The members are plain pointers to the caller's objects, so the context, the stream and both
    // ids must stay alive until Load returns.
    library_ = context.library;
    presentation_ = context.presentation;
    progressSink_ = context.progressSink;
    context_ = &context;
    // A missing library or presentation raises straight to the caller, before the sink hears of a
    // start. A missing stream is found inside Parse and comes back as a result code.
    if (!library_)
        Raise(1323, kErrorMissingObject);
    if (!presentation_)
        Raise(1324, kErrorMissingObject);
    stream_ = stream;
    guidA_ = guidA;
    guidB_ = guidB;
    if (progressSink_)
        progressSink_->OnStarted(S_OK);
    // Cleared so that a cause left by an earlier load is not reported for this one.
    failureCause_ = WideString();
    // Convert runs only after a clean parse, and OnReady is sent only when both phases succeed.
    if (Parse(context.olderVersion) == S_OK && Convert() == S_OK && progressSink_)
        progressSink_->OnReady(S_OK);
    // After a failed parse, convertResult_ was not set by this load, so the parse code must be
    // looked at first.
    const HRESULT result = parseResult_ < 0 ? parseResult_ : convertResult_;
    if (progressSink_ && result < 0)
        progressSink_->OnFailureCause(failureCause_.GetText());
    // Sent last and for either outcome, after OnReady or OnFailureCause.
    if (progressSink_)
        progressSink_->OnComplete(result);
    return result;
}

void Transmogrifier::OnProgress(uint32_t count, uint32_t total)
{
    // Passes on every hundredth record and the final one, to keep the sink from being called for
    // each: 250 records are reported at 100, 200 and 250.
    if (progressSink_ && (count % 100 == 0 || count == total))
        progressSink_->OnProgress(kProgressKindRecords, count, total);
}

HRESULT Transmogrifier::Parse(bool& olderVersion)
{
    // Drops the tree of an earlier load, so that Convert can only meet nodes from this one.
    form_.reset();
    try {
        if (!stream_)
            Raise(__LINE__, kErrorMissingObject);
        DataInputStream input(stream_);
        QVFileParser parser;
        parser.ReadHeader(input);
        // Set as soon as the header is read, so the caller learns it even when the body fails
        // afterwards.
        olderVersion = parser.IsOlderVersion();
        // Counted as the file is read: a file beyond the budget stops there.
        LoadBudget budget(presentation_->GetBudget());
        // The builder fills form_ while the parser runs and reports progress through this object.
        // It is given the budget's address, so the budget is declared first and outlives it.
        CanonicalFormBuilder builder(form_, tags_, this, &budget);
        parser.Parse(input, builder);
        parseResult_ = S_OK;
    } catch (const CQVExceptionClass& error) {
        parseResult_ = error.GetCode();
        failureCause_ = FailureCause(error);
        LogFailure(u"Parse", &error);
    } catch (const CIOException& error) {
        // The data ended early or its source failed: the reason says which.
        parseResult_ = kErrorMissingObject;
        // The sink receives this text through Load; the two log calls record the failure and its
        // reason separately.
        failureCause_ = FailureCause(error);
        LogFailure(u"Parse", nullptr);
        LogCause(u"Parse", failureCause_);
    } catch (...) {
        parseResult_ = kErrorMissingObject;
        LogFailure(u"Parse", nullptr);
    }
    return parseResult_;
}

HRESULT Transmogrifier::Convert()
{
    try {
        BuildPresentation();
        // Reached only when the whole tree was converted. After an exception, whatever was already
        // created stays in the library and the context; nothing is rolled back here.
        convertResult_ = S_OK;
    } catch (const CQVExceptionClass& error) {
        convertResult_ = error.GetCode();
        failureCause_ = FailureCause(error);
        LogFailure(u"Convert", &error);
    } catch (...) {
        convertResult_ = kErrorMissingObject;
        LogFailure(u"Convert", nullptr);
    }
    return convertResult_;
}

void Transmogrifier::BuildPresentation()
{
    CFBase* rootNode = nullptr;
    if (form_)
        form_->GetRoot(&rootNode);
    // Covers both a form that was never built and one without a root.
    if (!rootNode)
        Raise(900, kErrorMissingObject);
    CFBase& root = *rootNode;
    // A load given guidA_ leaves the presentation's name, size, border color and scale mode as
    // they are.
    if (!guidA_)
        ApplyPresentationSettings(root);
    // Cleared first because both ids are members: values from an earlier load would otherwise
    // redirect contexts and links of this one.
    documentId_.Clear();
    documentParentId_.Clear();
    if (root.HasAttribute(kAttrDocumentId)) {
        documentId_ = IdAttribute(root, kAttrDocumentId);
        documentParentId_ = IdAttribute(root, kAttrDocumentParentId);
    }

    // The root's children have fixed places: 0 is the section with the component tree, 1 the time
    // contexts and 2 the library items.
    CFBase& section = ChildOfType(root, 0, kComponentSection, 1019);
    CFBase& tree = ChildOfType(section, 0, kComponentTree, 1023);
    CFBase& components = ChildOfType(tree, 0, kList, 1027);
    for (int32_t i = 0, count = CountOf(components); i < count; ++i)
        ConvertComponent(ChildOrRaise(components, i, 1033, kErrorDocumentStructure));

    CFBase& contexts = ChildOfType(root, 1, kTimeContextList, 1041);
    for (int32_t i = 0, count = CountOf(contexts); i < count; ++i)
        ConvertTimeContext(ChildOrRaise(contexts, i, 1047, kErrorDocumentStructure));
    // Once, now that every listing of every context is in.
    for (auto& [contextId, record] : context_->contexts)
        record.objects.Sort();

    // Items come after the components because the library is asked for the name of the component
    // that uses an item when that item cannot be read.
    CFBase& items = ChildOfType(root, 2, kLibrary, 1055);
    for (int32_t i = 0, count = CountOf(items); i < count; ++i)
        ConvertLibraryItem(ChildOrRaise(items, i, 1063, kErrorDocumentStructure));
}

void Transmogrifier::ApplyPresentationSettings(CFBase& root)
{
    // Checked before any setting is applied, so a wrong marker leaves the presentation's settings
    // untouched.
    if (root.GetAttribute(kAttrFormatMarker).AsShort() != 1)
        Raise(914, kErrorDocumentStructure);
    presentation_->SetName(root.HasAttribute(kAttrName) ? root.GetAttribute(kAttrName).AsString()
                                                        : WideString(u"[Untitled]"));
    // One dimension is enough to set the size; the other then keeps the value a new Rect starts
    // with. A width of 800 alone sets right to 800 and leaves bottom alone.
    if (root.HasAttribute(kAttrPresentationWidth) || root.HasAttribute(kAttrPresentationHeight)) {
        Rect size;
        if (root.HasAttribute(kAttrPresentationWidth))
            size.right = LongAttribute(root, kAttrPresentationWidth);
        if (root.HasAttribute(kAttrPresentationHeight))
            size.bottom = LongAttribute(root, kAttrPresentationHeight);
        presentation_->SetPresentationSize(size);
    }
    if (root.HasAttribute(kAttrBorderColor))
        presentation_->SetBorderColor(static_cast<uint32_t>(LongAttribute(root, kAttrBorderColor)));
    if (root.HasAttribute(kAttrScaleMode))
        presentation_->SetScaleMode(LongAttribute(root, kAttrScaleMode));
}

void Transmogrifier::ConvertComponent(CFBase& node)
{
    if (!library_)
        Raise(442, kErrorMissingObject);
    const WideString name = node.HasAttribute(kAttrName) ? node.GetAttribute(kAttrName).AsString() : WideString();
    const uint32_t typeCode = static_cast<uint32_t>(LongAttribute(node, kAttrTypeCode));
    const Guid objectId = IdAttribute(node, kAttrObjectId);
    // A component without this attribute passes a default Guid as its data id.
    const Guid dataId = node.HasAttribute(kAttrDataId) ? IdAttribute(node, kAttrDataId) : Guid();
    std::unique_ptr<Publishable> data(CreateDataObject(typeCode, node));
    library_->CreateAssetInstance(objectId, name, typeCode, dataId, data.get());
    // The library was lent the object, not given it. Freeing it before the loop means a deep tree
    // does not keep one data object alive per level of recursion.
    data.reset();
    for (int32_t i = 0, count = CountOf(node); i < count; ++i) {
        CFBase& child = ChildOrRaise(node, i, 479, kErrorMissingObject);
        // The child is created, with everything below it, before it is linked, so both ids exist
        // when LinkByGuid runs. For A holding B and B holding D the order is: create A, B, D, link
        // B to D, link A to B.
        ConvertComponent(child);
        library_->LinkByGuid(objectId, IdAttribute(child, kAttrObjectId));
    }
}

Publishable* Transmogrifier::CreateDataObject(uint32_t typeCode, CFBase& node)
{
    // Held by a smart pointer until the end, so an exception while values are being set still
    // frees it. The caller owns the pointer that release returns.
    std::unique_ptr<Publishable> data(PublishableCreatorRegistry::Create(typeCode, nullptr));
    if (!data)
        Raise(548, kNoTypeTables);
    std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(typeCode, nullptr));
    // The table does the setting of attributes, so a type that can be created but has no table is
    // refused as well.
    if (!table)
        Raise(567, kNoTypeTables);
    const MementoDiffState& state = node.GetAttributes();
    // Ids the type's table does not know, the structural ones among them,
    // are skipped.
    state.ForEachValue([&](int32_t id, const DataValueRef& value) { SetAttributeValue(*table, data.get(), id, value); });
    state.ForEachParameter(
        [&](const WideString& name, const CBVSParam& parameter) { data->AddParameter(name, parameter); });
    return data.release();
}

void Transmogrifier::ConvertLibraryItem(CFBase& node)
{
    if (!library_)
        Raise(834, kErrorMissingObject);
    const uint32_t typeCode = static_cast<uint32_t>(LongAttribute(node, kAttrTypeCode));
    const Guid objectId = IdAttribute(node, kAttrObjectId);
    // An embedded item has to bring its own data; one that refers to a source object is rejected
    // as a structural error.
    if (node.HasAttribute(kAttrSourceObjectId))
        Raise(852, kErrorDocumentStructure);
    BufferedMemoryReader memory;
    WideString mimeType;
    if (node.HasAttribute(kAttrEmbeddedData)) {
        // The bytes belong to the node, so its attributes must stay in place until AddSharedBuffer
        // has finished reading. An item without this attribute is still handed over, with a reader
        // on which no buffer was set and an empty MIME type.
        const ByteBlock& blob = node.GetAttribute(kAttrEmbeddedData).AsBlock();
        memory.SetBuffer(blob.GetBuffer(), static_cast<uint32_t>(blob.GetLength()));
        // Both MIME families name the same readers; a load cannot tell a
        // presentation file from a project file.
        mimeType = MimeTypes::GetPresentationMimeType(typeCode);
    }
    DataInputStream reader(&memory);
    try {
        library_->AddSharedBuffer(objectId, &reader, typeCode, mimeType);
    } catch (const CQVExceptionClass& error) {
        // The load fails with the reader's code; the cause names the item.
        RaiseQVException(error.GetFile().GetText(), error.GetLine(), error.GetCode(), error.GetInnerCode(),
                         ItemCannotBeRead(typeCode, library_->NameOfData(objectId)) + FailureCause(error));
    }
    // The library keeps what it decoded from the bytes; the form's copy goes
    // now, so a large file's items are never all held twice.
    node.TakeAttributes();
}

void Transmogrifier::ConvertTimeContext(CFBase& node)
{
    if (!library_)
        Raise(727, kErrorMissingObject);
    if (!presentation_)
        Raise(729, kErrorMissingObject);
    Guid contextId = IdAttribute(node, kAttrObjectId);
    Guid timeOwnerId = IdAttribute(node, kAttrTimeOwnerId);
    const int32_t start = LongAttribute(node, kAttrStartTime);
    // The same attribute is kept as a duration for a context but as an end for a link in
    // ConvertLink.
    const int32_t duration = LongAttribute(node, kAttrEndTime);
    const int32_t contextValue = node.HasAttribute(kAttrContextValue) ? LongAttribute(node, kAttrContextValue) : 0;
    // Ids equal to the document's parent id are replaced by guidB_. This must happen before the
    // map lookup below, as contextId is the key under which the record is found.
    if (guidB_) {
        if (contextId == documentParentId_)
            contextId = *guidB_;
        if (timeOwnerId == documentParentId_)
            timeOwnerId = *guidB_;
    }
    if (!context_)
        Raise(1201, E_FAIL);
    // A context listed twice keeps what its first listing said.
    const auto [entry, added] = context_->contexts.try_emplace(contextId);
    TimeContextRecord& record = entry->second;
    // Only the header fields are protected from a second listing; its objects and links are still
    // appended to the existing record.
    if (added) {
        record.contextId = contextId;
        record.timeOwnerId = timeOwnerId;
        record.start = start;
        record.duration = duration;
        record.contextValue = contextValue;
    }
    // A context node holds its object list at 0 and its link list at 1; any further children are
    // nested contexts.
    CFBase& objects = ChildOrRaise(node, 0, 781, kContextStructure);
    for (int32_t i = 0, count = CountOf(objects); i < count; ++i)
        ConvertObjectState(record, ChildOrRaise(objects, i, 787, kContextStructure));
    CFBase& links = ChildOrRaise(node, 1, 795, kContextStructure);
    // Room for the links the list really holds, not what it announced: the
    // reader counted those against the budget.
    int32_t held = 0;
    // The loop below still uses CountOf, so a list announcing more links than it holds raises at
    // the first missing one.
    links.GetChildCount(&held);
    record.links.reserve(record.links.size() + static_cast<size_t>(std::max(held, 0)));
    const int32_t linkCount = CountOf(links);
    for (int32_t i = 0; i < linkCount; ++i)
        ConvertLink(record, ChildOrRaise(links, i, 801, kContextStructure), i);
    // Nested contexts go into the same flat map under their own ids; nothing in the record marks
    // them as nested.
    for (int32_t i = 2, count = CountOf(node); i < count; ++i)
        ConvertTimeContext(ChildOrRaise(node, i, 810, kContextStructure));
}

void Transmogrifier::ConvertObjectState(TimeContextRecord& context, CFBase& node)
{
    ObjectStateRecord record;
    // The ids and type code must be read before TakeAttributes empties the node.
    record.objectId = IdAttribute(node, kAttrObjectId);
    record.sourceId = IdAttribute(node, kAttrSourceObjectId);
    record.typeCode = static_cast<uint32_t>(LongAttribute(node, kAttrTypeCode));
    record.contextId = context.contextId;
    // The node is not read again: its values move into the record uncloned.
    record.snapshot = node.TakeAttributes();
    // Appended unsorted; BuildPresentation sorts each context's list once after all contexts are
    // in.
    context.objects.Add(std::move(record));
}

void Transmogrifier::ConvertLink(TimeContextRecord& context, CFBase& node, int32_t index)
{
    ObjectLinkRecord link;
    link.childId = IdAttribute(node, kAttrObjectId);
    link.parentId = IdAttribute(node, kAttrTimeOwnerId);
    link.typeCode = LongAttribute(node, kAttrTypeCode);
    link.start = LongAttribute(node, kAttrStartTime);
    link.end = LongAttribute(node, kAttrEndTime);
    link.contextId = context.contextId;
    // The position within this node's list, not within record.links. If a context is listed twice,
    // with 3 links and then 2, the indexes run 0, 1, 2, 0, 1.
    link.index = index;
    // When guidA_ is given, the document's own object is attached to that id instead of the parent
    // named in the file.
    if (guidA_ && link.childId == documentId_)
        link.parentId = *guidA_;
    context.links.push_back(link);
}

void Transmogrifier::Export(OutputStream* stream, bool isPresentation, int32_t flag, const ExportContext& context,
                            const Guid* rootId)
{
    PresentationExport exporter(context, tags_, isPresentation, flag);
    std::unique_ptr<CFBase> document = exporter.Build(rootId);

    // The writer patches element lengths by seeking back, so the file is completed in memory
    // before a byte reaches the target stream. An export that fails while building or walking
    // therefore leaves the target untouched.
    MemoryBlockStream sink;
    DataOutputStream output;
    std::unique_ptr<QXWriter> writer;
    // Presentations get ids as table indexes, project files get them in full; the walk is the same
    // for both, since only the virtual WriteId differs.
    if (isPresentation)
        writer = std::make_unique<QXWriter>(&sink, &output, kFileSignature);
    else
        writer = std::make_unique<QXInlineIdWriter>(&sink, &output, kFileSignature);
    CanonicalFormWalker(*writer, tags_).Walk(*document);

    unsigned char* data = nullptr;
    uint32_t size = 0;
    sink.DetachBuffer(&data, &size);
    // Detaching hands the buffer to this function, and it must go back through
    // OwnedMemoryBlock::Free. The smart pointer does that on the error paths below as well.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> bytes(data, [](unsigned char* block) {
        OwnedMemoryBlock::Free(block);
    });
    // Write takes a signed count, so a size above INT32_MAX could not be passed on.
    if (!stream || size > static_cast<uint32_t>(INT32_MAX))
        Raise(1464, E_FAIL);
    const int32_t count = static_cast<int32_t>(size);
    // A short write is an error and is not retried; the stream may by then hold part of the file.
    if (stream->Write(bytes.get(), count) < count)
        Raise(1464, E_FAIL);
}
