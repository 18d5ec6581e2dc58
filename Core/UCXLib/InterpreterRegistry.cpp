#include "Core/UCXLib/InterpreterRegistry.h"

#include "Core/PluginMP3/MP3Interpreter.h"
#include "Core/PluginQVA/QVAInterpreter.h"
#include "Core/PluginQVB/QVBInterpreter.h"
#include "Core/PluginQVI/QVIInterpreter.h"
#include "Core/PluginQVM/QVMInterpreter.h"
#include "Core/PluginQVS/QVSInterpreter.h"
#include "Core/PluginWMM/WMMInterpreter.h"
#include "Core/Utility/ComponentTypeCode.h"

void CopyTruncated(const char16_t* text, char16_t* buffer, int32_t capacity)
{
    if (!buffer || capacity <= 0)
        return;
    int32_t i = 0;
    for (; text && text[i] != 0 && i < capacity; ++i)
        buffer[i] = text[i];
    if (i < capacity)
        buffer[i] = 0;
}

InterpreterRegistry& InterpreterRegistry::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static InterpreterRegistry* const registry = new InterpreterRegistry;
    return *registry;
}

// The rows in their fixed order: consumers take the first match, so the
// order decides which of two rows for one MIME type or extension serves.
InterpreterRegistry::InterpreterRegistry()
{
    static InterpreterRegistrationOf<QVAInterpreter> qva;
    static InterpreterRegistrationOf<QVBInterpreter> qvb;
    static InterpreterRegistrationOf<QVIInterpreter> qvi;
    static InterpreterRegistrationOf<QVMInterpreter> qvm;
    static InterpreterRegistrationOf<QVSInterpreter> qvs;
    static InterpreterRegistrationOf<WMMInterpreter> wmm;
    static InterpreterRegistrationOf<MP3Interpreter> mp3;
    Register(u"", u"application/x-qv-track", kTypeAnimationTrack, &qva);
    Register(u"", u"application/x-qv-behavior", kTypeBehavior, &qvb);
    Register(u"", u"image/x-qv-image-qx", kTypeImage, &qvi);
    Register(u"", u"image/x-qv-image-qj", kTypeImage, &qvi);
    Register(u"", u"model/x-qv-model-qx", kTypeModel, &qvm);
    Register(u"", u"model/x-qv-model-qj", kTypeModel, &qvm);
    Register(u"", u"audio/x-qv-sound-qx", kTypeSound, &qvs);
    Register(u"", u"audio/x-qv-sound-qj", kTypeSound, &qvs);
    Register(u"AVI", u"video/avi", kTypeVideo, &wmm);
    Register(u"MPEG", u"video/mpeg", kTypeVideo, &wmm);
    Register(u"MPG", u"video/mpg", kTypeVideo, &wmm);
    Register(u"MPE", u"video/mpe", kTypeVideo, &wmm);
    Register(u"QT", u"video/quicktime", kTypeVideo, &wmm);
    Register(u"ASF", u"video/x-ms-asf", kTypeVideo, &wmm);
    Register(u"WMV", u"video/x-ms-wmv", kTypeVideo, &wmm);
    Register(u"M1V", u"video/mpeg", kTypeVideo, &wmm);
    Register(u"MP3", u"audio/mpeg3", kTypeMusic, &mp3);
    Register(u"MP3", u"audio/x-mpeg-3", kTypeMusic, &mp3);
    Register(u"MP2", u"audio/mpeg", kTypeMusic, &mp3);
    Register(u"MP2", u"audio/x-mpeg", kTypeMusic, &mp3);
}

void InterpreterRegistry::Register(const char16_t* extension, const char16_t* mimeType, uint32_t componentType,
                                   InterpreterRegistration* registration)
{
    rows_.push_back(Row{WideString(mimeType ? mimeType : u""), WideString(extension ? extension : u""),
                        componentType, registration});
}

int32_t InterpreterRegistry::GetCount() const { return static_cast<int32_t>(rows_.size()); }

bool InterpreterRegistry::GetEntry(int32_t index, int32_t mimeCapacity, char16_t* mimeType,
                                   int32_t extensionCapacity, char16_t* extension, uint32_t* componentType) const
{
    if (index < 0 || index >= GetCount())
        return false;
    const Row& row = rows_[static_cast<size_t>(index)];
    CopyTruncated(row.mimeType.GetText(), mimeType, mimeCapacity);
    CopyTruncated(row.extension.GetText(), extension, extensionCapacity);
    if (componentType)
        *componentType = row.componentType;
    return true;
}

const InterpreterRegistry::Row* InterpreterRegistry::FindRow(const char16_t* mimeType) const
{
    if (!mimeType)
        return nullptr;
    const WideString key(mimeType);
    for (const Row& row : rows_) {
        if (row.mimeType.Equals(key, true))
            return &row;
    }
    return nullptr;
}

bool InterpreterRegistry::CreateInterpreter(const char16_t* mimeType, IInterpreter** out)
{
    const Row* row = FindRow(mimeType);
    if (!row || !out)
        return false;
    *out = row->registration->Create();
    return true;
}

void InterpreterRegistry::ReleaseInterpreter(const char16_t* mimeType, IInterpreter* interpreter)
{
    if (const Row* row = FindRow(mimeType))
        row->registration->Destroy(interpreter);
}
