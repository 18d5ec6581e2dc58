#include "Core/Startup/EngineStartup.h"

#include "Core/Component/AssetCoder.h"
#include "Core/Startup/BuiltInInterpreters.h"
#include "Core/UCXLib/BuiltInInterpreterRegistry.h"
#include "Core/UCXLib/CoordinatorAssetCoder.h"
#include "Core/UCXLib/InterpreterRegistry.h"
#include "Core/UCXLib/UCXCoordinator.h"
#include "Platform/System/HeapReuse.h"

#include <mutex>

void StartEngine()
{
    static std::once_flag started;
    std::call_once(started, [] {
        KeepFreedHeapForReuse();
        RegisterBuiltInInterpreters(InterpreterRegistry::Instance());
        // The coordinator registers the built-in registry when it is made;
        // registering it again covers a coordinator made before the rows
        // were there, and changes nothing otherwise (the first registration
        // of a MIME type or extension wins).
        UCXCoordinator::Instance().RegisterInterpreters(&BuiltInInterpreterRegistry::Instance());
        AssetCoder::Install(&CoordinatorAssetCoder::Instance());
    });
}
