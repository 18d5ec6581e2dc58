#include "Core/Startup/BuiltInInterpreters.h"

#include "Core/PluginMP3/MP3Interpreter.h"
#include "Core/PluginQVA/QVAInterpreter.h"
#include "Core/PluginQVB/QVBInterpreter.h"
#include "Core/PluginQVI/QVIInterpreter.h"
#include "Core/PluginQVM/QVMInterpreter.h"
#include "Core/PluginQVS/QVSInterpreter.h"
#include "Core/PluginWMM/WMMInterpreter.h"
#include "Core/UCXLib/InterpreterRegistry.h"
#include "Core/Utility/AssetTypeRegistry.h"
#include "Core/Utility/ComponentTypeCode.h"

#include <string_view>
#include <utility>

// The rows in their fixed order: consumers take the first match, so the
// order decides which of two rows for one MIME type or extension serves.
void RegisterBuiltInInterpreters(InterpreterRegistry& registry)
{
    // The registry borrows these for the life of the process: never
    // destroyed, a thread let go at exit may still make an interpreter.
    static auto& qva = *new InterpreterRegistrationOf<QVAInterpreter>;
    static auto& qvb = *new InterpreterRegistrationOf<QVBInterpreter>;
    static auto& qvi = *new InterpreterRegistrationOf<QVIInterpreter>;
    static auto& qvm = *new InterpreterRegistrationOf<QVMInterpreter>;
    static auto& qvs = *new InterpreterRegistrationOf<QVSInterpreter>;
    static auto& wmm = *new InterpreterRegistrationOf<WMMInterpreter>;
    static auto& mp3 = *new InterpreterRegistrationOf<MP3Interpreter>;
    // The chunk-format interpreters read what the library stores: the MIME
    // types their type's row names, for presentations then projects.
    const std::pair<uint32_t, InterpreterRegistration*> chunkFormats[] = {
        {kTypeAnimationTrack, &qva}, {kTypeBehavior, &qvb}, {kTypeImage, &qvi}, {kTypeModel, &qvm}, {kTypeSound, &qvs},
    };
    for (const auto& [typeCode, interpreter] : chunkFormats) {
        const AssetTypeRegistry::Row& row = *AssetTypeRegistry::Find(typeCode);
        registry.Register(u"", row.presentationMimeType, typeCode, interpreter);
        if (std::u16string_view(row.projectMimeType) != row.presentationMimeType)
            registry.Register(u"", row.projectMimeType, typeCode, interpreter);
    }
    registry.Register(u"AVI", u"video/avi", kTypeVideo, &wmm);
    registry.Register(u"MPEG", u"video/mpeg", kTypeVideo, &wmm);
    registry.Register(u"MPG", u"video/mpg", kTypeVideo, &wmm);
    registry.Register(u"MPE", u"video/mpe", kTypeVideo, &wmm);
    registry.Register(u"QT", u"video/quicktime", kTypeVideo, &wmm);
    registry.Register(u"ASF", u"video/x-ms-asf", kTypeVideo, &wmm);
    registry.Register(u"WMV", u"video/x-ms-wmv", kTypeVideo, &wmm);
    registry.Register(u"M1V", u"video/mpeg", kTypeVideo, &wmm);
    registry.Register(u"MP3", u"audio/mpeg3", kTypeMusic, &mp3);
    registry.Register(u"MP3", u"audio/x-mpeg-3", kTypeMusic, &mp3);
    registry.Register(u"MP2", u"audio/mpeg", kTypeMusic, &mp3);
    registry.Register(u"MP2", u"audio/x-mpeg", kTypeMusic, &mp3);
}
