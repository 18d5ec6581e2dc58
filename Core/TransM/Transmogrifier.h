#pragma once
// Brings a presentation or project file into a presentation: parses it into
// a canonical form, then converts the form into data objects and virtual
// assets in the presentation's library, decoded library items, presentation
// settings and the time contexts the presentation builds its instances
// from. One instance serves one load, on the caller's thread.
#include "Common/Code/HResult.h"
#include "Core/TransM/CanonicalForm.h"
#include "Core/TransM/ExportContext.h"
#include "Core/TransM/IParseSink.h"
#include "Core/TransM/TagConverter.h"
#include "Core/TransM/TimeContextMap.h"
#include "Core/Utility/Guid.h"

#include <memory>

class CLibrary;
class IPresentationSettings;
class Publishable;
class LoadProgressSink;
class OutputStream;
class Stream;
struct LoadContext;
struct TimeContextRecord;

class Transmogrifier : public IProgressListener {
public:
    Transmogrifier() = default;
    Transmogrifier(const Transmogrifier&) = delete;
    Transmogrifier& operator=(const Transmogrifier&) = delete;
    ~Transmogrifier() override = default;

    // The whole load; its result also reaches the context's progress sink.
    // guidA names the instance a document's root goes under and guidB the
    // context that replaces the one the document was exported from; both
    // null load a whole presentation.
    HRESULT Load(Stream* stream, LoadContext& context, const Guid* guidA, const Guid* guidB);
    void GetDocumentGuid(Guid& out) const { out = documentId_; }
    // Writes the presentation, or the subtree under rootId, as a presentation
    // file (ids in a table) or a project file (ids inline). flag 1 writes
    // only the components the instances use, any other every library asset.
    // Nothing reaches the stream unless the whole file was built.
    void Export(OutputStream* stream, bool isPresentation, int32_t flag, const ExportContext& context,
                const Guid* rootId);
    // Passes every hundredth record count, and the last, to the sink.
    void OnProgress(uint32_t count, uint32_t total) override;

private:
    HRESULT Parse(bool& olderVersion);
    HRESULT Convert();
    void BuildPresentation();
    void ApplyPresentationSettings(CFBase& root);
    void ConvertComponent(CFBase& node);
    Publishable* CreateDataObject(uint32_t typeCode, CFBase& node);
    void ConvertLibraryItem(CFBase& node);
    void ConvertTimeContext(CFBase& node);
    void ConvertObjectState(TimeContextRecord& context, CFBase& node);
    void ConvertLink(TimeContextRecord& context, CFBase& node, int32_t index);

    TagConverter tags_;
    std::unique_ptr<CanonicalForm> form_;
    CLibrary* library_ = nullptr;
    IPresentationSettings* presentation_ = nullptr;
    LoadProgressSink* progressSink_ = nullptr;
    LoadContext* context_ = nullptr;
    HRESULT parseResult_ = S_OK;
    HRESULT convertResult_ = S_OK;
    // Why the first failure happened, for the person who loaded the file.
    WideString failureCause_;
    Stream* stream_ = nullptr;
    const Guid* guidA_ = nullptr;
    const Guid* guidB_ = nullptr;
    Guid documentId_;
    Guid documentParentId_;
};
